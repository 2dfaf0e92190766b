// The page with a big router, as an engineer meets it: Debian's chromium against vorn-host --web
// with an SW-P-08 stand-in of SIZE x SIZE that names every port. Prints, for one run: page load
// to the routing shown; a take picked through the lists' filters, to its route shown; another
// controller's routes at 200 a second, each to the page's stream; the page's JS heap and DOM
// nodes; vorn-host's memory; the size of one route's event; and vorn-host's memory after ROUTES
// reported routes against after the first 1,000. Wall-clock figures, printed and never held to a
// limit: a busy machine would fail them.
//
//   node page_bench.js VORN_HOST MODULE NODE_MODULES [SIZE] [ROUTES] [SCREENSHOT]
//
// With SCREENSHOT, a picture of the page once the take is shown, its lists and tally filtered.
'use strict';
const fs = require('fs');
const path = require('path');

const tools = path.join(__dirname, '..', 'tests', 'node_tools');
const freePort = require(path.join(tools, 'free_port'));
const { standIn } = require(path.join(tools, 'swp08_stand_in'));
const { vornHost } = require(path.join(tools, 'vorn_host'));
const { request, waitForPage, fromThePage, readEvents, waitForRoute, chromiumPath, waitMs, kSkipped } =
  require(path.join(tools, 'web_client'));

const [vornHostCommand, moduleFile, nodeModules, sizeText = '4176', routesText = '1000000', screenshot] =
  process.argv.slice(2);
const kSize = Number(sizeText);
const kDevice = 12;
const ms = (from) => Number(process.hrtime.bigint() - from) / 1e6;
const delay = (t) => new Promise((resolve) => setTimeout(resolve, t));

function rssKiB(pid) {
  try {
    return Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
  } catch (e) {
    return NaN;
  }
}

// The stream as a second reader sees it: when each route arrives, and each change's size.
function streamReader(port, token) {
  const arrived = new Map();
  const sizes = [];
  const reader = readEvents(port, token, ({ message, bytes, at }) => {
    if (!message.change) return;
    sizes.push(bytes);
    for (const r of message.change.routes || []) {
      const key = `${r.destination}<-${r.source}`;
      if (!arrived.has(key)) arrived.set(key, []);
      arrived.get(key).push(at);
    }
  });
  return { arrived, sizes, close: reader.close };
}

async function pageFigures(page) {
  return page.evaluate(() => ({ heap: performance.memory.usedJSHeapSize, nodes: document.getElementsByTagName('*').length }));
}

async function pick(page, control, number) {
  const box = `[data-control="${control}"]`;
  await page.fill(`${box} input[type=search]`, String(number));
  await page.click(`${box} [data-item="${number}"]`);
}

async function main() {
  if (!fs.existsSync(chromiumPath)) {
    console.log(`SKIPPED: no chromium at ${chromiumPath}`);
    process.exit(kSkipped);
  }
  const { chromium } = require(path.join(nodeModules, 'playwright-core'));
  const routerPort = await freePort();
  const webPort = await freePort();
  const router = await standIn(routerPort, { destinations: kSize, sources: kSize });
  const url = `${kDevice}=swp08://127.0.0.1:${routerPort}?destinations=${kSize}&sources=${kSize}`;
  const host = vornHost(vornHostCommand).spawn([moduleFile, '--router', url, '--router-timeout-ms', String(waitMs),
                                                '--web', `127.0.0.1:${webPort}`]);
  host.stdout.on('data', () => {});
  host.stderr.on('data', (d) => process.stderr.write(d));
  const token = await waitForPage(webPort, waitMs);
  await request(webPort, 'POST', '/action', { headers: fromThePage(webPort, token), body: `request RouterDeviceNo=${kDevice}` });
  const reader = streamReader(webPort, token);
  const figures = [];
  const say = (what, value) => { figures.push([what, value]); console.log(`${what}: ${value}`); };

  const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox', '--enable-precise-memory-info'] });
  let most = { heap: 0, nodes: 0 };
  const watch = async (page) => {
    const now = await pageFigures(page);
    most = { heap: Math.max(most.heap, now.heap), nodes: Math.max(most.nodes, now.nodes) };
  };
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    page.setDefaultTimeout(waitMs);
    let start = process.hrtime.bigint();
    await page.goto(`http://127.0.0.1:${webPort}/`);
    await page.waitForSelector(`[data-router="${kDevice}"] [data-destination="1"]`);
    await page.waitForSelector(`[data-control="Sources"] [data-item="1"]`);
    say(`${kSize}x${kSize}: page load to the routing shown`, `${ms(start).toFixed(0)} ms`);
    await watch(page);

    const source = Math.min(4000, kSize), destination = kSize;
    await pick(page, 'Sources', source);
    await pick(page, 'Destinations', destination);
    await page.fill(`[data-router="${kDevice}"] input[type=search]`, String(destination));
    start = process.hrtime.bigint();
    await page.click('button[data-control="500"]');
    await waitForRoute(page, kDevice, destination, source);
    say(`${kSize}x${kSize}: take's click to the route shown`, `${ms(start).toFixed(0)} ms`);
    await watch(page);
    if (screenshot) {
      await page.fill('[data-control="Sources"] input[type=search]', 'SRC 40');
      await page.evaluate(() => document.querySelector('.grid').scrollTo(4000 * 14 - 200, 4176 * 14 - 200));
      await delay(300);
      await page.screenshot({ path: screenshot, fullPage: true });
    }

    // Another controller's routes, 200 a second.
    const sent = [];
    let last = null;
    for (let k = 0; k < 1000; k++) {
      const d = k % kSize, s = (router.routing[d] + 1) % kSize;
      router.otherController(d, s);
      last = [d + 1, s + 1];
      sent.push([`${d + 1}<-${s + 1}`, process.hrtime.bigint()]);
      await delay(5);
      if (k % 200 === 0) await watch(page);
    }
    await delay(500);
    // Each route's first arrival after it was sent.
    const latencies = sent.map(([key, at]) => {
      const came = (reader.arrived.get(key) || []).find((t) => t >= at);
      return came === undefined ? Infinity : Number(came - at) / 1e6;
    }).sort((a, b) => a - b);
    const lost = latencies.filter((l) => l === Infinity).length;
    say(`${kSize}x${kSize}: 1,000 routes at 200/s, to the stream: p50 / p99`,
        `${latencies[500].toFixed(2)} / ${latencies[989].toFixed(2)} ms, ${lost} lost`);
    await page.fill(`[data-router="${kDevice}"] input[type=search]`, String(last[0]));
    await waitForRoute(page, kDevice, ...last);
    await watch(page);
    const oneRoute = reader.sizes.slice(-200).sort((a, b) => a - b);
    say(`${kSize}x${kSize}: one route's event`, `${oneRoute[Math.floor(oneRoute.length / 2)]} bytes`);
    say(`${kSize}x${kSize}: the page's JS heap, most`, `${(most.heap / 1048576).toFixed(1)} MB`);
    say(`${kSize}x${kSize}: the page's DOM nodes, most`, `${most.nodes}`);
    say(`${kSize}x${kSize}: vorn-host's RSS`, `${(rssKiB(host.pid) / 1024).toFixed(1)} MB`);
    await page.close();
  } finally {
    await browser.close();
  }

  // Many more routes, the page closed and the stream read: vorn-host's memory does not follow them.
  const total = Number(routesText);
  const afterFirst = rssKiB(host.pid);
  const start = process.hrtime.bigint();
  let lastKey = '';
  for (let k = 0; k < total; k++) {
    const d = k % kSize, s = (router.routing[d] + 1) % kSize;
    router.otherController(d, s);
    lastKey = `${d + 1}<-${s + 1}`;
    if (k % 1000 === 999) {
      reader.arrived.clear();
      await delay(1);
    }
  }
  while (!reader.arrived.has(lastKey)) await delay(50);
  say(`${kSize}x${kSize}: vorn-host's RSS after ${total.toLocaleString('en')} more routes against before them`,
      `${(rssKiB(host.pid) / 1024).toFixed(1)} MB against ${(afterFirst / 1024).toFixed(1)} MB (${ms(start).toFixed(0)} ms)`);
  reader.close();
  await request(webPort, 'POST', '/quit', { headers: fromThePage(webPort, token) });
}
main().then(() => process.exit(0), (e) => {
  console.error(`FAILED: ${e.stack || e.message}`);
  process.exit(1);
});
