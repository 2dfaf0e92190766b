// A session typed at vorn-host with --record is kept line by line as it is played: the run ended
// by SIGTERM while it waits for the next line leaves a file that holds every line played, and
// standard output, a pipe here, shows each as it happens.
//
//   node typed_record_test.js VORN_HOST MODULE WORK_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const { vornHost } = require('./vorn_host');

const [vornHostCommand, moduleFile, workDir] = process.argv.slice(2);
const lines = ['request RouterDeviceNo=12', 'event 1 Sources value=7', 'event 1 Destinations value=3',
               'event 1 500 value=1'];
const kTake = "module > RC 12 7 3 ',' 0";
const kWaitMs = 60000;

let output = '';
function fail(message) {
  console.error(`FAILED: ${message}\n--- vorn-host said:\n${output}`);
  process.exit(1);
}

async function main() {
  fs.mkdirSync(workDir, { recursive: true });
  const recorded = path.join(workDir, 'typed-SIGTERM.session');
  fs.rmSync(recorded, { force: true });
  const host = vornHost(vornHostCommand).spawn([moduleFile, '--record', recorded]);
  const taken = new Promise((resolve) => {
    const listen = (data) => {
      output += data;
      if (output.includes(kTake)) resolve();
    };
    host.stdout.on('data', listen);
    host.stderr.on('data', listen);
  });
  const ended = new Promise((resolve) => host.on('close', (code, signal) => resolve({ code, signal })));
  host.stdin.write(lines.map((line) => line + '\n').join(''));
  const timer = setTimeout(() => fail('the take is not on standard output while the run waits'), kWaitMs);
  await taken;
  clearTimeout(timer);
  host.kill('SIGTERM');
  const { code, signal } = await ended;
  if (!fs.existsSync(recorded)) fail(`no session was recorded at ${recorded}`);
  const session = fs.readFileSync(recorded, 'utf8').replace(/\r\n/g, '\n');
  for (const line of [...lines, "expect RC 12 7 3 ',' 0"]) {
    if (!session.includes(line + '\n')) fail(`the recorded session lacks "${line}":\n${session}`);
  }
  console.log(`ended by ${signal || code}; recorded session:\n${session}`);
}

main().then(() => process.exit(0), (e) => fail(e.stack || String(e)));
