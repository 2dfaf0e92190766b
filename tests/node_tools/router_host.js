// vorn-host run by a router test: on a session, or taking actions typed on its standard input,
// with one device linked to a router by its URL.
//
//   const hosts = routerHost(launcher, `12=videohub://127.0.0.1:${port}`, routerWaitMs, moduleFile, session);
//   const result = await hosts.run([]);          // { code, out } once it has ended
//   const run = hosts.typed(); run.child.stdin.write('event 1 500 value=1\n'); await run.waitFor(/RC/);
'use strict';

const timeScale = Number(process.env.VORN_TIME_SCALE || 1);
const delay = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function check(condition, message, result) {
  if (condition) return;
  console.error(`FAILED: ${message}\n--- vorn-host said:\n${result.out}`);
  process.exit(1);
}

function routerHost(launcher, assignment, routerWaitMs, moduleFile, session) {
  // `ended` resolves with its exit status, and `out` is what it has said so far.
  const start = (extra, sessionFile = session) => {
    const args = [moduleFile, ...(sessionFile ? [sessionFile] : []), '--router-timeout-ms', String(routerWaitMs),
                  '--router', assignment, ...extra];
    const child = launcher.spawn(args);
    const run = { child, out: '' };
    child.stdout.on('data', (d) => { run.out += d; });
    child.stderr.on('data', (d) => { run.out += d; });
    run.ended = new Promise((resolve) => child.on('close', (code) => resolve(code)));
    return run;
  };
  const run = async (extra, sessionFile = session) => {
    const started = start(extra, sessionFile);
    return { code: await started.ended, out: started.out };
  };
  // Actions typed on standard input, so that it runs on between them.
  const typed = (extra = []) => {
    const started = start(extra, null);
    started.waitFor = async (pattern) => {
      const deadline = Date.now() + 30000 * timeScale;
      while (!pattern.test(started.out) && Date.now() < deadline) await delay(20);
      check(pattern.test(started.out), `vorn-host never printed ${pattern}`, started);
    };
    return started;
  };
  return { start, run, typed };
}

// The router goes away while nobody takes, and comes back. vorn-host, linked to it as device 12,
// serves the page on `webPort` after the typical take (destination 3 <- source 7); `goAway()`
// closes the router's connections and stops its listening, `comeBack()` starts a router on the
// same port whose destination 3 is fed by source 1. The state must show the link lost and why,
// then up again with the routing read anew; the terminal says each in one line.
async function lostAndBack(host, webPort, token, goAway, comeBack) {
  const { publishedState, request, fromThePage, waitMs } = require('./web_client');
  const linkOf = (state) => state.routers.find((r) => r.device === 12) || {};
  const feeding = (state, destination) =>
    (state.crosspoints.find((c) => c.device === 12 && c.destination === destination) || {}).source;
  const until = async (holds) => {
    const deadline = Date.now() + waitMs;
    let state = await publishedState(webPort, token, waitMs);
    while (!holds(state) && Date.now() < deadline) {
      await delay(50);
      state = await publishedState(webPort, token, waitMs);
    }
    return state;
  };
  let state = await until((s) => linkOf(s).up && feeding(s, 3) === 7);
  check(linkOf(state).up && feeding(state, 3) === 7, `before: ${JSON.stringify(linkOf(state))}`, host);
  await goAway();
  state = await until((s) => !linkOf(s).up);
  check(!linkOf(state).up && linkOf(state).problem !== '', `the link is not shown lost: ${JSON.stringify(linkOf(state))}`,
        host);
  await comeBack();
  state = await until((s) => linkOf(s).up && feeding(s, 3) === 1);
  check(linkOf(state).up, `the link is not shown back: ${JSON.stringify(linkOf(state))}`, host);
  check(feeding(state, 3) === 1, `the routing was not read again: destination 3 <- ${feeding(state, 3)}`, host);
  await request(webPort, 'POST', '/quit', { headers: fromThePage(webPort, token) });
  const code = await host.ended;
  check(code === 0, `exit ${code}`, host);
  const lines = host.out.split(/\r?\n/);
  const lost = lines.filter((line) => /the router of device 12 is lost: .*closed the connection/.test(line));
  const back = lines.filter((line) => /the router of device 12 is back; its routing was read again/.test(line));
  check(lost.length === 1 && back.length === 1, 'the terminal did not say once that the router was lost and back', host);
  return `${lost[0]}\n${back[0]}`;
}

module.exports = { routerHost, lostAndBack, check, delay, timeScale };
