// A picture of vorn-host's page in Debian's chromium, taken once the page shows the route
// [device, destination, source]: a router test's proof of what the operator sees.
//
//   await pictureOf(nodeModules, webPort, '/tmp/page.png', [12, 5, 10]);
'use strict';
const path = require('path');
const { chromiumPath, waitMs, waitForRoute } = require('./web_client');

async function pictureOf(nodeModules, webPort, file, route) {
  const { chromium } = require(path.join(nodeModules, 'playwright-core'));
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    page.setDefaultTimeout(waitMs);
    await page.goto(`http://127.0.0.1:${webPort}/`);
    await waitForRoute(page, ...route);
    await page.screenshot({ path: file, fullPage: true });
  } finally {
    await browser.close();
  }
}

module.exports = { pictureOf };
