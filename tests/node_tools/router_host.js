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

module.exports = { routerHost, check, delay, timeScale };
