// vorn-host's --router swp08://HOST:PORT?... against an SW-P-08 router of our own
// (swp08_stand_in.js), whose framing is first checked against the documents' frames, and with
// npm's probel-swp-08 as a second client of that router.
//
//   node swp08_link_test.js SCENARIO VORN_HOST MODULE SESSION NODE_MODULES [SCREENSHOT]
//
// SCENARIO:
//   framing        the stand-in's framing gives and reads the documents' frames (no vorn-host)
//   confirms       the typical take goes out as a CONNECT and is confirmed; the crosspoints are
//                  named by the router's names
//   large          a 4176x4176 matrix: its routing comes in one dump, "no source" included, and
//                  destination 4176 <- source 257 goes out as an extended CONNECT and is confirmed
//   large-partial  a 4176x4176 matrix that dumps only its first 1024 destinations and names its
//                  ports in 8 bytes under the code for 32: the rest is interrogated, every name
//                  read, and source 1024 (1023 on the wire) shown as the source it is
//   naks-once      the CONNECT is NAKed and confirmed when sent again
//   never-acks     the CONNECT is never ACKed: router-no-ack within the time limit, after the
//                  protocol's resends
//   acks-only      a router that answers no protect question ACKs the CONNECT to a protected
//                  destination and says nothing: router-no-ack, and the routing is unchanged
//   protected      the router reports the take's destination protected: router-locked, naming
//                  the protect, and no CONNECT is sent
//   replies-first  the CONNECTED comes before the ACK, and the dump as one TALLY a destination
//   no-dump        no dump, names or protects (ACK, then silence): each destination is
//                  interrogated, answered with CONNECTED, and the take is confirmed
//   drops-and-returns  the connection closes at the CONNECT: router-connection-lost; the next
//                  take connects again and is confirmed, and no route went out twice
//   floods         the CONNECT is answered with 64 MiB of noise: router-reply-too-long, and
//                  vorn-host's peak memory grows by under 16 MiB
//   tally          with --web: another controller's route reaches the page's state as it comes
//   second-client  with --web: a route that npm's probel-swp-08 makes reaches the state; with
//                  SCREENSHOT, Debian's chromium keeps a picture of the page's grid showing it
//   lost-and-back  with --web: the router goes away while nobody takes and comes back: the
//                  terminal says each in one line, the state shows the link lost and why, then
//                  up with the routing read again
//   out-of-range   the URL says 4 sources: the take's source 7 is refused before anything is sent
// VORN_HOST may be a command of several words separated by ';' (an emulator and the program).
'use strict';
const path = require('path');
const freePort = require('./free_port');
const { standIn, frame, Decoder } = require('./swp08_stand_in');
const { vornHost } = require('./vorn_host');
const { routerHost, lostAndBack, check, delay, timeScale } = require('./router_host');
const { request, waitForPage, publishedState, fromThePage, waitMs } = require('./web_client');
const { pictureOf } = require('./page_picture');

const [scenario, vornHostCommand, moduleFile, session, nodeModules, screenshot] = process.argv.slice(2);
const launcher = vornHost(vornHostCommand);
const waitsOut = ['never-acks', 'acks-only'].includes(scenario);
const routerWaitMs = (waitsOut ? 3000 : 20000) * timeScale;
// The typical take: destination 3 and source 7 of the panel, 2 and 6 on the wire.
const kTake = [2, 6];
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
const hex = (text) => Buffer.from(text.replace(/ /g, ''), 'hex');

function hosts(port, size, options = {}) {
  const sources = options.sources || size;
  const url = `12=swp08://127.0.0.1:${port}?destinations=${size}&sources=${sources}`;
  return routerHost(launcher, url, routerWaitMs, moduleFile, session);
}

function framing() {
  const frames = [
    ['01 11 00 01', '10 02 01 11 00 01 04 e9 10 03'],
    ['03 11 01 01 19', '10 02 03 11 01 01 19 05 cc 10 03'],
    ['04 11 00 02 00', '10 02 04 11 00 02 00 05 e4 10 03'],
    ['83 00 00 10 4f 0c 00 00', '10 02 83 00 00 10 10 4f 0c 00 00 08 0a 10 03'],
    ['84 00 00 10 4f 01 00 00', '10 02 84 00 00 10 10 4f 01 00 00 08 14 10 03'],
    ['6a 00 01 01 00 01 49 50 30 31 37 2d 30 31', '10 02 6a 00 01 01 00 01 49 50 30 31 37 2d 30 31 0e c6 10 03'],
    ['02 00 00 10 10', '10 02 02 00 00 10 10 10 10 05 d9 10 03'],
    ['02 00 00 7f 6a', '10 02 02 00 00 7f 6a 05 10 10 10 03'],
  ];
  const failed = (message) => { console.error(`FAILED: ${message}`); process.exit(1); };
  for (const [data, wire] of frames) {
    if (!frame([...hex(data)]).equals(hex(wire))) failed(`frame(${data}) is ${frame([...hex(data)]).toString('hex')}`);
    const tokens = new Decoder().take(Buffer.concat([hex(wire), hex('10 06')]));
    if (!same(tokens, [{ kind: 'message', data: [...hex(data)] }, { kind: 'ack' }])) {
      failed(`${wire} reads as ${JSON.stringify(tokens)}`);
    }
  }
  const sixteen = frame(new Array(16).fill(1));
  if (!sixteen.subarray(18).equals(hex('10 10 e0 10 03'))) failed(`a count of 16: ${sixteen.toString('hex')}`);
  console.log(`framing: passed; ${frames.length + 1} frames both ways`);
}

const shows = (out, destination, source) =>
  new RegExp(`device 12 {2}destination ${destination}( \\([^)]*\\))? {2}<- source ${source}( |\\n|$)`).test(out);

async function confirms(port) {
  const router = await standIn(port, { destinations: 16, sources: 16 });
  const result = await hosts(port, 16).run([]);
  check(result.code === 0, `exit ${result.code}`, result);
  check(same(router.connects, [[...kTake, 2]]), `the router saw ${JSON.stringify(router.connects)}`, result);
  check(/device 12 {2}destination 3 \(DST 3\) {2}<- source 7 \(SRC 7\)/.test(result.out), 'no named crosspoint', result);
  return result;
}

// Typed actions: a take of destination `destination` from source `source` on the panel.
function takeTyped(destination, source) {
  return ['request RouterDeviceNo=12', `event 1 Sources value=${source}`, `event 1 Destinations value=${destination}`,
          'event 1 500 value=1'];
}

async function large(port) {
  const router = await standIn(port, { destinations: 4176, sources: 4176, unrouted: [4000], status: true });
  router.routing[4100] = 3071;
  const run = hosts(port, 4176).typed();
  run.child.stdin.end([...takeTyped(4176, 257), 'show', ''].join('\n'));
  const code = await run.ended;
  check(code === 0, `exit ${code}`, run);
  check(same(router.connects, [[4175, 256, 130]]), `the router saw ${JSON.stringify(router.connects)}`, run);
  check(shows(run.out, 4176, 257), 'the take is not confirmed in place', run);
  check(shows(run.out, 4101, 3072) && shows(run.out, 4000, 1) && !/destination 4001 [^\n]*<- source/.test(run.out),
        'the dump\'s routing, "no source" included, is not shown', run);
  return run;
}

async function largePartial(port) {
  const router = await standIn(port, { destinations: 4176, sources: 4176, dump: 'first-1024', nameCode: 4,
                                       unrouted: [4000] });
  router.routing[3000] = 1023;
  router.routing[500] = 1023;
  const run = hosts(port, 4176).typed();
  run.child.stdin.end([...takeTyped(4176, 257), 'show', ''].join('\n'));
  const code = await run.ended;
  check(code === 0, `exit ${code}`, run);
  check(router.interrogated === 4176 - 1024, `the router was interrogated ${router.interrogated} times`, run);
  const named = (destination, source) => new RegExp(
    `device 12 {2}destination ${destination} \\(DST ${destination}\\) {2}<- source ${source} \\(SRC ${source}\\)\r?\n`);
  check(named(3001, 1024).test(run.out) && named(501, 1024).test(run.out) && named(2001, 1).test(run.out),
        'the interrogated routing, source 1024 or the names are not shown', run);
  check(named(4176, 257).test(run.out), 'the take is not confirmed in place', run);
  check(!/destination 4001 [^\n]*<- source/.test(run.out), 'destination 4001 is shown fed', run);
  return run;
}

async function oneTake(port, options, expectCode, expectPattern, expectConnects) {
  const router = await standIn(port, { destinations: 16, sources: 16, ...options });
  const result = await hosts(port, 16).run([]);
  check(result.code === expectCode, `exit ${result.code}`, result);
  if (expectPattern) check(expectPattern.test(result.out), `no ${expectPattern}`, result);
  if (expectConnects) check(expectConnects(router.connects), `the router saw ${JSON.stringify(router.connects)}`, result);
  return result;
}

async function dropsAndReturns(port) {
  const router = await standIn(port, { destinations: 16, sources: 16, connect: 'drops-once' });
  const run = hosts(port, 16).typed();
  run.child.stdin.end([...takeTyped(3, 7), ...takeTyped(2, 5).slice(1), 'show', ''].join('\n'));
  const code = await run.ended;
  check(code === 1 && /BREACH router-connection-lost/.test(run.out), `exit ${code}, without the breach`, run);
  check(same(router.connects, [[2, 6, 2], [1, 4, 2]]), `the router saw ${JSON.stringify(router.connects)}`, run);
  check(shows(run.out, 2, 5), 'the second take was not confirmed', run);
  return run;
}

async function floods(port) {
  await standIn(port, { destinations: 16, sources: 16, connect: 'floods' });
  const run = hosts(port, 16).typed();
  run.child.stdin.write(takeTyped(3, 7).slice(0, 3).join('\n') + '\n');
  await run.waitFor(/TP 'device=12' '1' 'Destinations'/);
  const before = launcher.peakKiB(run.child.pid);
  run.child.stdin.write('event 1 500 value=1\n');
  await run.waitFor(/router-reply-too-long/);
  const after = launcher.peakKiB(run.child.pid);
  run.child.stdin.end();
  const code = await run.ended;
  check(code === 1 && /BREACH router-reply-too-long/.test(run.out), `exit ${code}, without the breach`, run);
  if (before !== null) check(after - before < 16 * 1024, `vorn-host grew by ${after - before} KiB while flooded`, run);
  run.out += `\npeak memory grew by ${before === null ? 'what an emulator does not show' : `${after - before} KiB`}`;
  return run;
}

// Serves the page after the session's take; `makeRoute` makes a route elsewhere (destination 5
// from source 10 of the panel, 4 and 9 on the wire), which must reach the page's state.
async function reachesThePage(port, makeRoute) {
  const router = await standIn(port, { destinations: 16, sources: 16 });
  const webPort = await freePort();
  const host = hosts(port, 16).start(['--web', `127.0.0.1:${webPort}`]);
  const token = await waitForPage(webPort, waitMs);
  const stateOf = () => publishedState(webPort, token, waitMs);
  const inState = (state, destination, source) =>
    state.crosspoints.some((c) => c.device === 12 && c.destination === destination && c.source === source);
  check(inState(await stateOf(), 3, 7), 'the take is not in the state', host);
  await makeRoute(router);
  const deadline = Date.now() + waitMs;
  let state = await stateOf();
  while (!inState(state, 5, 10) && Date.now() < deadline) {
    await delay(50);
    state = await stateOf();
  }
  check(inState(state, 5, 10), `the route never reached the state: ${JSON.stringify(state)}`, host);
  const named = state.routers.find((r) => r.device === 12);
  check(named && named.destinationLabels['5'] === 'DST 5' && named.sourceLabels['10'] === 'SRC 10',
        `the state's names: ${JSON.stringify(named)}`, host);
  if (screenshot) await pictureOf(nodeModules, webPort, screenshot, [12, 5, 10]);
  await request(webPort, 'POST', '/quit', { headers: fromThePage(webPort, token) });
  const code = await host.ended;
  check(code === 0, `exit ${code}`, host);
  host.out += `\nthe router saw ${JSON.stringify(router.connects)}`;
  return host;
}

// npm's probel-swp-08 routes level 1, source 10 to destination 5, numbered from 1 as it numbers
// them; it sends the extended CONNECT. It takes the ACK for its answer, so the route is awaited
// in the router's state.
async function secondClient(router) {
  const Probel = require(path.join(nodeModules, 'probel-swp-08'));
  const client = new Probel('127.0.0.1', { port: router.server.address().port, sources: 16, destinations: 16, levels: 1 });
  await client.route(1, 10, 5);
  const deadline = Date.now() + waitMs;
  while (router.routing[4] !== 9 && Date.now() < deadline) await delay(20);
  client.client.destroy();
}

// The typical take, then the page served: the router goes away and comes back (router_host.js).
async function lostAndBackAgain(port) {
  const router = await standIn(port, { destinations: 16, sources: 16 });
  const webPort = await freePort();
  const host = hosts(port, 16).start(['--web', `127.0.0.1:${webPort}`]);
  const token = await waitForPage(webPort, waitMs);
  const said = await lostAndBack(host, webPort, token, async () => {
    router.server.close();
    for (const client of router.clients) client.destroy();
  }, () => standIn(port, { destinations: 16, sources: 16 }));
  host.out += `\n${said}`;
  return host;
}

const scenarios = {
  framing,
  confirms,
  large,
  'large-partial': largePartial,
  'naks-once': (port) => oneTake(port, { connect: 'naks-once' }, 0, /destination 3 \(DST 3\) {2}<- source 7/,
                                 (c) => same(c, [[...kTake, 2], [...kTake, 2]])),
  'never-acks': (port) => oneTake(port, { connect: 'never-acks' }, 1, /BREACH router-no-ack/,
                                  (c) => c.length >= 2 && c.length <= 6 && c.every((r) => same(r, [...kTake, 2]))),
  'acks-only': async (port) => {
    const result = await oneTake(port, { connect: 'acks-only', protects: 'none' }, 1, /BREACH router-no-ack/,
                                 (c) => same(c, [[...kTake, 2]]));
    check(shows(result.out, 3, 1) && !shows(result.out, 3, 7), 'the routing changed', result);
    return result;
  },
  protected: async (port) => {
    const result = await oneTake(port, { protects: { 2: [3, 201] } }, 1,
                                 /BREACH router-locked.*destination 2 on the wire is protected by an OEM device \(device 201\)/,
                                 (c) => c.length === 0);
    return result;
  },
  'replies-first': (port) => oneTake(port, { connect: 'replies-first', dump: 'tallies' }, 0,
                                     /destination 3 \(DST 3\) {2}<- source 7/, (c) => same(c, [[...kTake, 2]])),
  'no-dump': (port) => oneTake(port, { dump: 'none', interrogate: 'connected', names: false, protects: 'none' }, 0,
                               /device 12 {2}destination 16 {2}<- source 1\n[\s\S]*destination 3 {2}<- source 7|destination 3 {2}<- source 7[\s\S]*destination 16 {2}<- source 1/,
                               (c) => same(c, [[...kTake, 2]])),
  'drops-and-returns': dropsAndReturns,
  floods,
  tally: (port) => reachesThePage(port, (router) => router.otherController(4, 9)),
  'second-client': (port) => reachesThePage(port, secondClient),
  'lost-and-back': lostAndBackAgain,
  'out-of-range': async (port) => {
    const router = await standIn(port, { destinations: 16, sources: 4 });
    const result = await hosts(port, 16, { sources: 4 }).run([]);
    check(result.code === 1 && /BREACH route-out-of-range/.test(result.out), 'no route-out-of-range', result);
    check(router.connects.length === 0, `the router saw ${JSON.stringify(router.connects)}`, result);
    return result;
  },
};

async function main() {
  const run = scenarios[scenario];
  if (!run) {
    console.error(`unknown scenario ${scenario}`);
    process.exit(2);
  }
  const result = await run(await freePort());
  // Written whole before the end: a long table would otherwise be cut where the pipe was full.
  await new Promise((resolve) => process.stdout.write(`${scenario}: passed${result ? `\n${result.out}` : ''}\n`, resolve));
}

main().then(() => process.exit(0)).catch((e) => {
  console.error(e);
  process.exit(1);
});
