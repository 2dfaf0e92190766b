// The browser view with a router linked, in Debian's chromium, through the page's documented
// parts alone (docs/browser-view.md): vorn-host --web with device 12 linked to an SW-P-08
// stand-in of SIZE x SIZE that names every port. The lists list every port by name; their
// filters find source 4000 (or the last) and the last destination; a take from the lists shows
// in the tally; another controller's route appears; the router goes away and comes back, and the
// link's status says so.
//
//   node web_router_test.js VORN_HOST MODULE NODE_MODULES SIZE
//
// VORN_HOST may be an emulator and the program, joined by ";" (wine-run;vorn-host.exe).
// Exits 77 (a skip for CTest), saying so, only where chromium is not installed.
'use strict';
const fs = require('fs');
const path = require('path');
const freePort = require('./free_port');
const { standIn } = require('./swp08_stand_in');
const { vornHost } = require('./vorn_host');
const { timeScale } = require('./router_host');
const { request, waitForPage, fromThePage, waitForRoute, kSkipped, chromiumPath, waitMs } = require('./web_client');

const [vornHostCommand, moduleFile, nodeModules, sizeText] = process.argv.slice(2);
const kSize = Number(sizeText);
const kDevice = 12;

let hostOutput = () => '(vorn-host did not start)';
function fail(message) {
  console.error(`FAILED: ${message}\n--- vorn-host said:\n${hostOutput()}`);
  process.exit(1);
}

// Filters a panel list to `number` and clicks its item, which must show the port's name.
async function pick(page, control, number, name) {
  const box = `[data-control="${control}"]`;
  await page.fill(`${box} input[type=search]`, String(number));
  const item = `${box} [data-item="${number}"]`;
  const text = await page.textContent(item);
  if (!text.includes(name)) fail(`${control}'s item ${number} reads "${text}", not its name "${name}"`);
  await page.click(item);
  await page.waitForSelector(`${item}.picked`);
}

async function linkStatus(page, pattern) {
  await page.waitForFunction(([d, p]) => {
    const status = document.querySelector(`[data-link-status="${d}"]`);
    return status !== null && new RegExp(p).test(status.textContent);
  }, [kDevice, pattern]);
}

async function main() {
  if (!fs.existsSync(chromiumPath)) {
    console.log(`SKIPPED: no chromium at ${chromiumPath} (apt-get install chromium); the browser test did not run`);
    process.exit(kSkipped);
  }
  const { chromium } = require(path.join(nodeModules, 'playwright-core'));
  const routerPort = await freePort();
  const webPort = await freePort();
  let router = await standIn(routerPort, { destinations: kSize, sources: kSize });
  const url = `${kDevice}=swp08://127.0.0.1:${routerPort}?destinations=${kSize}&sources=${kSize}`;
  const host = vornHost(vornHostCommand).spawn([moduleFile, '--router', url, '--router-timeout-ms',
                                                String(20000 * timeScale), '--web', `127.0.0.1:${webPort}`]);
  let output = '';
  host.stdout.on('data', (d) => { output += d; });
  host.stderr.on('data', (d) => { output += d; });
  const ended = new Promise((resolve) => host.on('close', resolve));
  hostOutput = () => output;

  const token = await waitForPage(webPort, waitMs);
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
  const source = Math.min(4000, kSize), destination = kSize;
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    page.setDefaultTimeout(waitMs);
    await page.goto(`http://127.0.0.1:${webPort}/`);
    await page.click('#send-request');
    await page.waitForSelector('[data-control="Sources"] .title:has-text("device 12")');
    await linkStatus(page, '^up$');

    // The lists list the router's ports by name: picked through their filters, then take.
    await pick(page, 'Sources', source, `SRC ${source}`);
    await pick(page, 'Destinations', destination, `DST ${destination}`);
    await page.click('button[data-control="500"]');
    const tally = `[data-router="${kDevice}"] input[type=search]`;
    await page.fill(tally, String(destination));
    await waitForRoute(page, kDevice, destination, source);
    const entry = await page.textContent(`[data-router="${kDevice}"] [data-destination="${destination}"]`);
    if (!entry.includes(`SRC ${source}`)) fail(`the tally's entry reads "${entry}", without the source's name`);
    if (router.routing[destination - 1] !== source - 1) fail(`the router holds ${router.routing[destination - 1]}`);

    // A route another controller makes appears as it comes.
    router.otherController(0, kSize - 1);
    await page.fill(tally, `DST 1`);
    await waitForRoute(page, kDevice, 1, kSize);

    // The router goes away while nobody takes, and comes back with its routing as it was at first.
    router.server.close();
    for (const client of router.clients) client.destroy();
    await linkStatus(page, '^lost: ');
    if (!(await page.textContent('#links')).includes('device 12: router lost')) fail('the top of the page says nothing');
    router = await standIn(routerPort, { destinations: kSize, sources: kSize });
    await linkStatus(page, '^up$');
    await waitForRoute(page, kDevice, 1, 1);
    const nodes = await page.evaluate(() => document.getElementsByTagName('*').length);
    if (nodes > 10000) fail(`the page holds ${nodes} nodes`);
  } finally {
    await browser.close();
  }
  await request(webPort, 'POST', '/quit', { headers: fromThePage(webPort, token) });
  const code = await ended;
  if (code !== 0) fail(`vorn-host ended with ${code}`);
  console.log(`passed at ${kSize}x${kSize}`);
}

main().then(() => process.exit(0), (e) => fail(e.stack || String(e)));
