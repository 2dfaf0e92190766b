// Tally back as an engineer sees it, on loopback: how long a route that another controller makes
// takes from the router's wire to the page's event stream, and how long a take made on the page
// takes to come back to it confirmed. A stand-in router (Videohub, SW-P-08 or an NMOS registry, as
// PROTOCOL says) reports ROUTES routes one after another, each as soon as the last one reached the
// page; the distribution of both is printed. Wall-clock times: the figures are read, never held to
// a limit. The NMOS stand-in needs the test tools' npm packages: NODE_MODULES.
//
//   node tally_latency.js VORN_HOST MODULE PROTOCOL [ROUTES] [TAKES] [NODE_MODULES]
//   PROTOCOL: videohub | swp08 | nmos
//
// VORN_HOST may be a command of several words separated by ';' (an emulator and the program).
'use strict';
const path = require('path');

const tools = path.join(__dirname, '..', 'tests', 'node_tools');
const freePort = require(path.join(tools, 'free_port'));
const videohub = require(path.join(tools, 'videohub_stand_in'));
const swp08 = require(path.join(tools, 'swp08_stand_in'));
const { nmosStandIn } = require(path.join(tools, 'nmos_stand_in'));
const { vornHost } = require(path.join(tools, 'vorn_host'));
const { request, waitForPage, fromThePage, readEvents, waitMs } = require(path.join(tools, 'web_client'));

const [vornHostCommand, moduleFile, protocol, routeCount = '1000', takeCount = '50', nodeModules] =
  process.argv.slice(2);
const kSize = 16;
const kDevice = 12;

// The page's event stream, followed as the page follows it: the whole state, then the changes,
// each route handed to whoever waits for it.
function eventStream(port, token) {
  const waiting = [];
  const feeds = new Map();
  const routesOf = (message) => (message.snapshot ? message.snapshot.crosspoints : message.change.routes || []);
  const reader = readEvents(port, token, ({ message, at }) => {
    for (const r of routesOf(message)) {
      if (r.device === kDevice) feeds.set(r.destination, r.source);
    }
    for (let i = waiting.length - 1; i >= 0; i--) {
      const w = waiting[i];
      if (feeds.get(w.destination) === w.source) {
        waiting.splice(i, 1);
        w.resolve(at);
      }
    }
  });
  return {
    // Resolves with the time the first event showing destination <- source arrived.
    shows(destination, source) {
      return new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`${destination} <- ${source} never reached the page`)), waitMs);
        waiting.push({ destination, source, resolve: (at) => { clearTimeout(timer); resolve(at); } });
      });
    },
    close: reader.close,
  };
}

function distribution(name, nanoseconds) {
  const ms = nanoseconds.map((n) => Number(n) / 1e6).sort((a, b) => a - b);
  const at = (q) => ms[Math.min(ms.length - 1, Math.floor(q * ms.length))].toFixed(2);
  console.log(`${name}: ${ms.length} in ms: median ${at(0.5)}, 90th ${at(0.9)}, 99th ${at(0.99)}, most ${ms[ms.length - 1].toFixed(2)}`);
}

// The stand-in router of PROTOCOL, with its URL and a way to report another controller's route.
async function standInRouter(port) {
  if (protocol === 'swp08') {
    const router = await swp08.standIn(port, { destinations: kSize, sources: kSize });
    router.url = `swp08://127.0.0.1:${port}?destinations=${kSize}&sources=${kSize}`;
    return router;
  }
  if (protocol === 'nmos') {
    const registry = await nmosStandIn(nodeModules, { port, senders: kSize, receivers: kSize });
    // The wire numbers the ports in the order of their labels ("Camera 1", "Camera 10", ...).
    const byLabel = (kind) => [...registry.lists[kind]].sort((a, b) => (a.label < b.label ? -1 : a.label > b.label ? 1 : 0));
    const senders = byLabel('senders'), receivers = byLabel('receivers');
    return { url: `nmos://127.0.0.1:${port}`, registry,
             otherController: (d, s) => registry.connect(receivers[d], senders[s]) };
  }
  const events = {};
  await videohub.standIn(port, 'tally', kSize, [], events);
  return { url: `videohub://127.0.0.1:${port}`, otherController: (d, s) => events.otherController(d, s) };
}

async function main() {
  const routerPort = await freePort();
  const webPort = await freePort();
  const router = await standInRouter(routerPort);
  const host = vornHost(vornHostCommand).spawn([moduleFile, '--router', `${kDevice}=${router.url}`,
                                                '--router-timeout-ms', String(waitMs), '--web', `127.0.0.1:${webPort}`]);
  host.stdout.on('data', () => {});
  host.stderr.on('data', (d) => process.stderr.write(d));
  const token = await waitForPage(webPort, waitMs);
  const stream = eventStream(webPort, token);
  const play = (line) => request(webPort, 'POST', '/action', { headers: fromThePage(webPort, token), body: line });
  await play(`request RouterDeviceNo=${kDevice}`);

  // Another controller's routes, each reported once the last one has reached the page. Every
  // destination starts from source 0 on the wire; each report moves one to the next source.
  const source = new Array(kSize).fill(0);
  const tally = [];
  for (let k = 0; k < Number(routeCount); k++) {
    const destination = k % kSize;
    source[destination] = (source[destination] + 1) % kSize;
    const shown = stream.shows(destination + 1, source[destination] + 1);
    const sent = process.hrtime.bigint();
    router.otherController(destination, source[destination]);
    tally.push((await shown) - sent);
  }

  // Takes on the page: the picks, then take; timed from the take's post to the confirmed route
  // reaching the page.
  const takes = [];
  for (let k = 0; k < Number(takeCount); k++) {
    const destination = k % kSize;
    source[destination] = (source[destination] + 1) % kSize;
    await play(`event 1 Sources value=${source[destination] + 1}`);
    await play(`event 1 Destinations value=${destination + 1}`);
    const shown = stream.shows(destination + 1, source[destination] + 1);
    const sent = process.hrtime.bigint();
    await play('event 1 500 value=1');
    takes.push((await shown) - sent);
  }

  distribution('another controller\'s route, from the router\'s wire to the page', tally);
  distribution('a take, from the page\'s post to its confirmed route on the page', takes);
  if (router.registry && router.registry.violations.length) throw new Error(router.registry.violations.join('\n'));
  stream.close();
  await request(webPort, 'POST', '/quit', { headers: fromThePage(webPort, token) });
}

main().then(() => process.exit(0), (e) => {
  console.error(`FAILED: ${e.message}`);
  process.exit(1);
});
