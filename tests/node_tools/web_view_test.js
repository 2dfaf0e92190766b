// The browser view in a real browser: vorn-host --web on a free loopback port, Debian's chromium
// driven by playwright-core. It picks a source and a destination and presses take by clicking,
// then checks that the page shows the crosspoint and the exchange, and keeps a screenshot.
// The clicks' posts are held until all three are made: the page must send them one after another,
// in the order clicked, or the host could play the take before the destination.
//
//   node web_view_test.js VORN_HOST MODULE NODE_MODULES SCREENSHOT RECORDED_SESSION
//
// VORN_HOST may be an emulator and the program, joined by ";" (wine-run;vorn-host.exe).
//
// Exits 77 (a skip for CTest), saying so, only where chromium is not installed.
'use strict';
const fs = require('fs');
const path = require('path');
const freePort = require('./free_port');
const { vornHost } = require('./vorn_host');
const { request, waitForPage, fromThePage, waitForRoute, kSkipped, chromiumPath, waitMs } = require('./web_client');

const [vornHostCommand, moduleFile, nodeModules, screenshot, recorded] = process.argv.slice(2);
const launcher = vornHost(vornHostCommand);
// The session lines of the three clicks, in the order they are made.
const clicked = ['event 1 Sources value=7', 'event 1 Destinations value=3', 'event 1 500 value=1'];

let hostOutput = () => '(vorn-host did not start)';

function fail(message) {
  console.error(`FAILED: ${message}\n--- vorn-host said:\n${hostOutput()}`);
  process.exit(1);
}

// Holds each post of the page until release(), and counts how many were held at once.
async function holdPosts(page) {
  const posts = { lines: [], inFlight: 0, mostInFlight: 0 };
  const released = new Promise((resolve) => { posts.release = resolve; });
  await page.route('**/action', async (route) => {
    posts.lines.push(route.request().postData());
    posts.mostInFlight = Math.max(posts.mostInFlight, ++posts.inFlight);
    await released;
    const response = await route.fetch();
    --posts.inFlight;
    await route.fulfill({ response });
  });
  return posts;
}

async function main() {
  if (!fs.existsSync(chromiumPath)) {
    console.log(`SKIPPED: no chromium at ${chromiumPath} (apt-get install chromium); the browser test did not run`);
    process.exit(kSkipped);
  }
  const { chromium } = require(path.join(nodeModules, 'playwright-core'));
  const port = await freePort();
  const url = `http://127.0.0.1:${port}/`;
  const host = launcher.spawn([moduleFile, '--web', `127.0.0.1:${port}`, '--record', recorded]);
  let output = '';
  host.stdout.on('data', (d) => { output += d; });
  host.stderr.on('data', (d) => { output += d; });
  const ended = new Promise((resolve) => host.on('close', resolve));
  hostOutput = () => output;

  const token = await waitForPage(port, waitMs);
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    page.setDefaultTimeout(waitMs);
    await page.goto(url);
    // The request field comes filled with the device a first try needs.
    if ((await page.inputValue('#request-text')) !== 'RouterDeviceNo=12') fail('the request field is not filled');
    await page.click('#send-request');
    await page.waitForSelector('[data-control="Sources"] .title:has-text("device 12")');
    const posts = await holdPosts(page);
    await page.click('[data-control="Sources"] button[data-item="7"]');
    await page.waitForSelector('[data-control="Sources"] [data-item="7"].picked');
    await page.click('[data-control="Destinations"] button[data-item="3"]');
    await page.click('button[data-control="500"]');
    posts.release();
    await waitForRoute(page, 12, 3, 7);
    // The clicked items were selected on the page, and the take's puts of "index=0" and
    // "selected=0" cleared them.
    await page.waitForSelector('[data-control="Sources"] .picked', { state: 'detached' });
    await page.waitForSelector('[data-control="Destinations"] .picked', { state: 'detached' });
    if (posts.mostInFlight !== 1) fail(`the page had ${posts.mostInFlight} posts in flight at once`);
    if (posts.lines.join('\n') !== clicked.join('\n')) fail(`the page posted, in order:\n${posts.lines.join('\n')}`);
    const log = await page.textContent('#log');
    for (const line of ["host   > event 1 500 value=1", "module > RC 12 7 3 ',' 0",
                        "module > TP 'selected=0' '1' 'Destinations'"]) {
      if (!log.includes(line)) fail(`the page's exchange lacks "${line}":\n${log}`);
    }
    if ((await page.textContent('#status')) !== 'clean') fail('the page shows a breach');
    await page.screenshot({ path: screenshot, fullPage: true });
  } finally {
    await browser.close();
  }
  await request(port, 'POST', '/quit', { headers: fromThePage(port, token) });
  const code = await ended;
  if (code !== 0) fail(`vorn-host ended with ${code}`);

  // What was clicked is a session, with what the module did.
  const session = fs.readFileSync(recorded, 'utf8').replace(/\r\n/g, '\n');
  for (const line of ['request RouterDeviceNo=12', ...clicked, "expect RC 12 7 3 ',' 0"]) {
    if (!session.includes(line + '\n')) fail(`the recorded session lacks "${line}":\n${session}`);
  }
  console.log(`passed; screenshot ${screenshot}\nrecorded session:\n${session}`);
}

main().catch((e) => fail(e.stack || String(e)));
