// A session recorded by clicking is kept however the run ends: vorn-host --web --record FILE
// plays a take posted as the page posts it, and is ended by SIGTERM, by SIGINT (Ctrl-C), or by the
// page's Quit; the file then holds every line played, and what was played is on standard output
// before the end.
//
//   node web_record_test.js ENDING VORN_HOST MODULE WORK_DIR        ENDING: SIGTERM | SIGINT | quit
'use strict';
const fs = require('fs');
const path = require('path');
const freePort = require('./free_port');
const { vornHost } = require('./vorn_host');
const { request, waitForPage, publishedState, fromThePage, waitMs } = require('./web_client');

const [ending, vornHostCommand, moduleFile, workDir] = process.argv.slice(2);
const lines = ['request RouterDeviceNo=12', 'event 1 Sources value=7', 'event 1 Destinations value=3',
               'event 1 500 value=1'];

let output = '';
function fail(message) {
  console.error(`FAILED: ${message}\n--- vorn-host said:\n${output}`);
  process.exit(1);
}

async function main() {
  fs.mkdirSync(workDir, { recursive: true });
  const recorded = path.join(workDir, `recorded-${ending}.session`);
  fs.rmSync(recorded, { force: true });
  const port = await freePort();
  const host = vornHost(vornHostCommand).spawn([moduleFile, '--web', `127.0.0.1:${port}`, '--record', recorded]);
  host.stdout.on('data', (d) => { output += d; });
  host.stderr.on('data', (d) => { output += d; });
  const ended = new Promise((resolve) => host.on('close', (code, signal) => resolve({ code, signal })));
  const token = await waitForPage(port, waitMs);
  for (const line of lines) {
    await request(port, 'POST', '/action', { headers: fromThePage(port, token), body: line });
  }
  const deadline = Date.now() + waitMs;
  let state = await publishedState(port, token, waitMs);
  while (!state.crosspoints.some((c) => c.destination === 3 && c.source === 7) && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 50));
    state = await publishedState(port, token, waitMs);
  }
  // Standard output, a pipe here, shows what was played before the run ends.
  const flushedBy = Date.now() + waitMs;
  while (!output.includes("module > RC 12 7 3 ',' 0") && Date.now() < flushedBy) {
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  if (!output.includes("module > RC 12 7 3 ',' 0")) fail('the take is not on standard output while the run goes on');

  if (ending === 'quit') {
    await request(port, 'POST', '/quit', { headers: fromThePage(port, token) });
  } else {
    host.kill(ending);
  }
  const { code, signal } = await ended;
  if (code !== 0) fail(`vorn-host ended with ${code === null ? signal : code}`);
  if (!fs.existsSync(recorded)) fail(`no session was recorded at ${recorded}`);
  const session = fs.readFileSync(recorded, 'utf8').replace(/\r\n/g, '\n');
  for (const line of [...lines, "expect RC 12 7 3 ',' 0"]) {
    if (!session.includes(line + '\n')) fail(`the recorded session lacks "${line}":\n${session}`);
  }
  console.log(`${ending}: passed; recorded session:\n${session}`);
}

main().then(() => process.exit(0), (e) => fail(e.stack || String(e)));
