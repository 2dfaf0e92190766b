// The browser view's event stream, read as a page reads it, against vorn-host --web on a free
// loopback port: the whole state first, then each change numbered one after the last; a reader
// that reconnects with the number it has gets only the changes after it, and one that comes
// without gets the whole state, as it now is.
//
//   node web_stream_test.js VORN_HOST MODULE
//
// VORN_HOST may be an emulator and the program, joined by ";" (wine-run;vorn-host.exe).
'use strict';
const freePort = require('./free_port');
const { vornHost } = require('./vorn_host');
const { request, waitForPage, fromThePage, readEvents, waitMs } = require('./web_client');

const [vornHostCommand, moduleFile] = process.argv.slice(2);

let output = '';
function fail(message) {
  console.error(`FAILED: ${message}\n--- vorn-host said:\n${output}`);
  process.exit(1);
}

// A reader of /events: each event as {id, message}, handed out in order.
function reader(port, token, lastEventId) {
  const events = [];
  const waiting = [];
  const stream = readEvents(port, token, (event) => {
    events.push(event);
    while (waiting.length && events.length) waiting.shift()(events.shift());
  }, lastEventId);
  return {
    next() {
      if (events.length) return Promise.resolve(events.shift());
      return new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error('no event came')), waitMs);
        waiting.push((e) => { clearTimeout(timer); resolve(e); });
      });
    },
    close: stream.close,
  };
}

async function main() {
  const port = await freePort();
  const host = vornHost(vornHostCommand).spawn([moduleFile, '--web', `127.0.0.1:${port}`]);
  host.stdout.on('data', (d) => { output += d; });
  host.stderr.on('data', (d) => { output += d; });
  const ended = new Promise((resolve) => host.on('close', resolve));
  const token = await waitForPage(port, waitMs);
  const play = (line) => request(port, 'POST', '/action', { headers: fromThePage(port, token), body: line });

  const first = reader(port, token);
  const snapshot = await first.next();
  if (!snapshot.message.snapshot) fail(`the first event is no snapshot: ${JSON.stringify(snapshot.message)}`);
  if (snapshot.id !== snapshot.message.seq) fail(`the snapshot's id ${snapshot.id} is not its seq`);
  const start = snapshot.message.seq;

  await play('request RouterDeviceNo=12');
  const device = await first.next();
  if (device.message.seq !== start + 1 || !device.message.change) fail(`then: ${JSON.stringify(device.message)}`);
  const changed = device.message.change.controls.map((c) => `${c.id} device=${c.properties.device}`);
  if (changed.join(',') !== 'Sources device=12,Destinations device=12') fail(`the change: ${changed}`);
  if (device.message.change.panels || device.message.change.routes) fail('the change holds more than changed');
  await play('event 1 Sources value=7');
  const picked = await first.next();
  if (picked.message.seq !== start + 2 || !picked.message.change.log) fail(`then: ${JSON.stringify(picked.message)}`);
  first.close();

  // A reader that comes back with the number it had gets the one change after it, and no state.
  const back = reader(port, token, start + 1);
  const missed = await back.next();
  if (missed.message.seq !== start + 2 || !missed.message.change) fail(`back: ${JSON.stringify(missed.message)}`);
  back.close();

  // A new reader gets the whole state as it now is, numbered with its newest change.
  const fresh = reader(port, token);
  const now = await fresh.next();
  if (!now.message.snapshot || now.message.seq !== start + 2) fail(`fresh: ${JSON.stringify(now.message).slice(0, 200)}`);
  const sources = now.message.snapshot.panels[0].controls.find((c) => c.id === 'Sources');
  if (sources.properties.device !== '12') fail(`the state's Sources: ${JSON.stringify(sources)}`);
  fresh.close();

  // A number the stream never gave is no place to go on from: the whole state again.
  const lost = reader(port, token, start + 100);
  if (!(await lost.next()).message.snapshot) fail('a reader from beyond the newest got no snapshot');
  lost.close();

  await request(port, 'POST', '/quit', { headers: fromThePage(port, token) });
  const code = await ended;
  if (code !== 0) fail(`vorn-host ended with ${code}`);
  console.log(`passed: the stream from seq ${start}`);
}

main().then(() => process.exit(0), (e) => fail(e.stack || String(e)));
