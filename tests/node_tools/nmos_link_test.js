// vorn-host's --router DEVICE=nmos://HOST:PORT against the NMOS stand-in (nmos_stand_in.js): an
// IS-04 registry and the IS-05 Connection APIs of its receivers, every request and answer
// validated against the published schemas.
//
//   node nmos_link_test.js SCENARIO VORN_HOST MODULE SESSION NODE_MODULES [PICTURE]
//
// SCENARIO: confirms | confirmed-by-registry | unconfirmed | refuses | no-connection-api | out-of-range | silent | silent-flow
//           | transport-file-limit
//           | comes-and-goes | tally | lost-and-back | floods | large
// (tally with PICTURE: Debian's chromium keeps a picture of the page showing the other
// controller's connection.)
// VORN_HOST may be a command of several words separated by ';' (an emulator and the program).
'use strict';
const freePort = require('./free_port');
const { nmosStandIn } = require('./nmos_stand_in');
const { vornHost } = require('./vorn_host');
const { routerHost, lostAndBack, check, delay, timeScale } = require('./router_host');
const { request, waitForPage, publishedState, fromThePage, waitMs } = require('./web_client');
const { pictureOf } = require('./page_picture');

const [scenario, vornHostCommand, moduleFile, session, nodeModules, picture] = process.argv.slice(2);
const launcher = vornHost(vornHostCommand);
// The typical take: destination 3 ("Monitor 3") <- source 7 ("Camera 7").
// Where the registry answers, a long wait costs nothing and holds on a loaded machine; where it
// falls silent, the test waits it out.
const waitsOut = scenario.startsWith('silent') || scenario === 'unconfirmed';
const routerWaitMs = (waitsOut ? 2000 : 20000) * timeScale;
const hostsFor = (registry) =>
  routerHost(launcher, `12=nmos://127.0.0.1:${registry.port}?format=video`, routerWaitMs, moduleFile, session);

function noViolations(registry, result) {
  check(registry.violations.length === 0, `the schemas were broken:\n${registry.violations.join('\n')}`, result);
}

const labelled = (registry, kind, label) => registry.lists[kind].find((r) => r.label === label);

// A run on the session, its checks by scenario.
async function onTheSession(registry, judge) {
  const result = await hostsFor(registry).run([]);
  judge(result);
  noViolations(registry, result);
  await registry.stop();
  console.log(`${scenario}: passed; PATCH bodies ${JSON.stringify(registry.patches, null, 1)}\n${result.out}`);
}

// vorn-host serving the page on the registry; `act(host, stateOf, until)` drives it, then Quit.
async function onThePage(registry, act) {
  const webPort = await freePort();
  const host = hostsFor(registry).start(['--web', `127.0.0.1:${webPort}`]);
  const token = await waitForPage(webPort, waitMs);
  const stateOf = () => publishedState(webPort, token, waitMs);
  const until = async (holds) => {
    const deadline = Date.now() + waitMs;
    let state = await stateOf();
    while (!holds(state) && Date.now() < deadline) {
      await delay(50);
      state = await stateOf();
    }
    return state;
  };
  const said = await act(host, stateOf, until, webPort, token);
  if (said !== 'ended') {
    await request(webPort, 'POST', '/quit', { headers: fromThePage(webPort, token) });
    const code = await host.ended;
    check(code === 0, `exit ${code}`, host);
  }
  noViolations(registry, host);
  await registry.stop();
  console.log(`${scenario}: passed\n${typeof said === 'string' ? said : ''}`);
}

const routerOf = (state) => state.routers.find((r) => r.device === 12) || {};
const feeds = (state, destination, source) =>
  state.crosspoints.some((c) => c.device === 12 && c.destination === destination && c.source === source);

const scenarios = {
  async confirms() {
    const registry = await nmosStandIn(nodeModules, { senders: 8, receivers: 4 });
    registry.addSender('Off-air audio', 'urn:x-nmos:format:audio');
    registry.addReceiver('Audio monitor', { format: 'urn:x-nmos:format:audio' });
    await onTheSession(registry, (result) => {
      check(result.code === 0, `exit ${result.code}`, result);
      check(registry.patches.length === 1, `${registry.patches.length} PATCHes`, result);
      const [body] = registry.patches;
      check(body.sender_id === labelled(registry, 'senders', 'Camera 7').id, 'the PATCH names another sender', result);
      check(body.master_enable === true && body.activation.mode === 'activate_immediate', 'not enabled at once', result);
      check(/^v=0/.test(body.transport_file.data) && body.transport_file.type === 'application/sdp',
            'no transport file', result);
      check(/device 12 {2}destination 3 \(Monitor 3\) {2}<- source 7 \(Camera 7\)/.test(result.out),
            'the crosspoint is not named by the labels', result);
      // show lists the numbering with each port's id; the audio ones are not among them.
      for (const [side, n, kind, label] of [['source', 7, 'senders', 'Camera 7'],
                                            ['destination', 4, 'receivers', 'Monitor 4']]) {
        const line = `  ${side} ${n} (${label})  ${labelled(registry, kind, label).id}`;
        check(result.out.includes(line), `show does not list "${line}"`, result);
      }
      check(!/Off-air audio|Audio monitor/.test(result.out), 'a port of another format is listed', result);
    });
  },
  // The node's /active is not to be had: the registry's subscription confirms the take.
  async 'confirmed-by-registry'() {
    const registry = await nmosStandIn(nodeModules, { senders: 8, receivers: 4, activeUnanswered: true });
    await onTheSession(registry, (result) => {
      check(result.code === 0, `exit ${result.code}`, result);
      check(/device 12 {2}destination 3 \(Monitor 3\) {2}<- source 7 \(Camera 7\)/.test(result.out),
            'the take is not in the crosspoints', result);
    });
  },
  // A node that accepts the PATCH and never activates it: unconfirmed, and nothing sent again.
  async unconfirmed() {
    const registry = await nmosStandIn(nodeModules, { senders: 8, receivers: 4, nodeNeverActivates: true });
    await onTheSession(registry, (result) => {
      check(result.code === 1 && /BREACH route-unconfirmed at line 16/.test(result.out), 'no route-unconfirmed', result);
      check(registry.patches.length === 1, `${registry.patches.length} PATCHes`, result);
      check(!/destination 3 \(Monitor 3\) {2}<- source 7/.test(result.out), 'an unconfirmed take is shown', result);
    });
  },
  async refuses() {
    const registry = await nmosStandIn(nodeModules, { senders: 8, receivers: 4 });
    registry.refuseWith({ code: 400, error: 'sender_id is not usable', debug: 'the receiver is locked by a test' });
    await onTheSession(registry, (result) => {
      check(result.code === 1, `exit ${result.code}`, result);
      check(/BREACH router-nak at line 16: .*answered 400: sender_id is not usable \(the receiver is locked by a test\)/
        .test(result.out), 'the refusal does not say the status and the node\'s texts', result);
      check(registry.patches.length === 1, `${registry.patches.length} PATCHes: sent again`, result);
    });
  },
  async 'no-connection-api'() {
    const registry = await nmosStandIn(nodeModules, { senders: 8, receivers: 2 });
    registry.addReceiver('Monitor 3', { withoutConnectionApi: true });
    await onTheSession(registry, (result) => {
      check(/BREACH router-nak at line 16: .*"Monitor 3" .* names no Connection API/.test(result.out),
            'no breach naming the missing Connection API', result);
      check(registry.patches.length === 0, 'a PATCH was sent', result);
    });
  },
  async 'out-of-range'() {
    const registry = await nmosStandIn(nodeModules, { senders: 4, receivers: 2 });
    await onTheSession(registry, (result) => {
      check(/BREACH route-out-of-range .*\(the router has 4 inputs and 2 outputs\)/.test(result.out),
            'no route-out-of-range', result);
      check(registry.patches.length === 0, 'a PATCH was sent', result);
    });
  },
  // The registry stops answering once vorn-host has read it, its subscriptions still open: the
  // take's first request (the receiver's device) waits out its limit, and the link is lost.
  async silent() {
    const registry = await nmosStandIn(nodeModules, { senders: 8, receivers: 4, silentFrom: '/devices/' });
    const host = hostsFor(registry).start([]);
    const code = await host.ended;
    check(code === 1, `exit ${code}`, host);
    check(/BREACH router-connection-lost at line 16: .*\(the registry's Query API: 127\.0\.0\.1:\d+ did not answer within \d+ ms\)/
      .test(host.out), 'no router-connection-lost naming the silent registry', host);
    check(registry.patches.length === 0, 'a PATCH was sent', host);
    noViolations(registry, host);
    await registry.stop();
    console.log(`silent: passed\n${host.out}`);
  },
  // A sender registers whose flow the link has not read: the registry does not answer the
  // question about it, and the link is lost while it takes in the grain, and comes back, reading
  // the flows' list (which the registry still answers) anew.
  async 'silent-flow'() {
    const registry = await nmosStandIn(nodeModules, { senders: 8, receivers: 4, silentFrom: '/flows/',
                                                      answered: /\/(flows|senders|receivers)\?|subscriptions|query\/$/ });
    await onThePage(registry, async (host, stateOf, until, webPort, token) => {
      await until((s) => feeds(s, 3, 7));
      registry.addSender('Camera 9');
      const deadline = Date.now() + waitMs;
      while (registry.subscriptionCount() < 4 && Date.now() < deadline) await delay(50);
      const state = await until((s) => routerOf(s).up && routerOf(s).sources === 9);
      check(routerOf(state).sourceLabels['9'] === 'Camera 9', `not read anew: ${JSON.stringify(routerOf(state))}`, host);
      await request(webPort, 'POST', '/quit', { headers: fromThePage(webPort, token) });
      check(await host.ended === 0, 'vorn-host failed', host);
      const lost = /the router of device 12 is lost: the registry's Query API: 127\.0\.0\.1:\d+ did not answer within/;
      check(lost.test(host.out), 'the silent registry was not said lost', host);
      return 'ended';
    });
  },
  // A transport file of the limit goes into the PATCH; one byte more and the take is refused
  // before anything is sent to the node.
  async 'transport-file-limit'() {
    for (const [bytes, refused] of [[65536, false], [65537, true]]) {
      const registry = await nmosStandIn(nodeModules, { senders: 8, receivers: 4, sdpBytes: bytes });
      const result = await hostsFor(registry).run([]);
      if (refused) {
        check(/BREACH router-nak at line 16: .*"Camera 7" .* could not be read: 127\.0\.0\.1:\d+ answered more than 65536 bytes/
          .test(result.out), 'a transport file past the limit was not refused', result);
        check(registry.patches.length === 0, 'a PATCH was sent', result);
      } else {
        check(result.code === 0, `exit ${result.code} with a transport file of the limit`, result);
        check(registry.patches.length === 1 && registry.patches[0].transport_file.data.length === bytes,
              'the transport file of the limit did not go into the PATCH whole', result);
      }
      noViolations(registry, result);
      await registry.stop();
    }
    console.log('transport-file-limit: passed');
  },
  // A sender registers after the link connected, and another goes away: the first gets the next
  // number, the second keeps its own, shown as gone; a take on it is refused before sending.
  async 'comes-and-goes'() {
    const registry = await nmosStandIn(nodeModules, { senders: 8, receivers: 4 });
    await onThePage(registry, async (host, stateOf, until) => {
      registry.addSender('Camera 0');
      registry.remove('senders', labelled(registry, 'senders', 'Camera 2'));
      const state = await until((s) => routerOf(s).sources === 9 && /gone/.test(routerOf(s).sourceLabels['2']));
      const router = routerOf(state);
      check(router.sources === 9 && router.sourceLabels['9'] === 'Camera 0', `the newcomer: ${JSON.stringify(router)}`,
            host);
      check(router.sourceIds['9'] === labelled(registry, 'senders', 'Camera 0').id, 'the newcomer\'s id', host);
      // A sender whose flow the registry does not know yet is not numbered, and is once it does.
      const early = registry.addSender('Camera 11', 'urn:x-nmos:format:video', { flowLater: true });
      const deadline = Date.now() + waitMs;
      while (registry.asked(`/flows/${early.flow_id}`) < 1 && Date.now() < deadline) await delay(10);
      check(routerOf(await stateOf()).sources === 9, 'a sender of no known flow was numbered', host);
      registry.registerFlowOf(early);
      const later = routerOf(await until((s) => routerOf(s).sources === 10));
      check(later.sourceLabels['10'] === 'Camera 11', `the sender was not numbered once its flow came: ${
        JSON.stringify(later.sourceLabels)}`, host);
      check(router.sourceLabels['2'] === 'Camera 2 (gone)' && router.sourceLabels['3'] === 'Camera 3',
            `the numbers moved: ${JSON.stringify(router.sourceLabels)}`, host);
      return JSON.stringify(router.sourceLabels);
    });
  },
  // Another controller connects a receiver: the registry's subscription brings it to the page.
  async tally() {
    const registry = await nmosStandIn(nodeModules, { senders: 8, receivers: 4 });
    await onThePage(registry, async (host, stateOf, until, webPort) => {
      check(feeds(await until((s) => feeds(s, 3, 7)), 3, 7), 'the take is not in the state', host);
      registry.connect(labelled(registry, 'receivers', 'Monitor 4'), labelled(registry, 'senders', 'Camera 1'));
      const state = await until((s) => feeds(s, 4, 1));
      if (picture) await pictureOf(nodeModules, webPort, picture, [12, 4, 1]);
      check(feeds(state, 4, 1), `the other controller's connection never arrived: ${JSON.stringify(state)}`, host);
      const router = routerOf(state);
      check(router.destinationLabels['4'] === 'Monitor 4' && router.sourceLabels['1'] === 'Camera 1',
            `the labels: ${JSON.stringify(router)}`, host);
      return `destination 4 (${router.destinationLabels['4']}) <- source 1 (${router.sourceLabels['1']})`;
    });
  },
  // The registry goes away while nobody takes, and comes back with destination 3 fed by source 1.
  async 'lost-and-back'() {
    const registry = await nmosStandIn(nodeModules, { senders: 8, receivers: 4 });
    await onThePage(registry, async (host, stateOf, until, webPort, token) => {
      await until((s) => feeds(s, 3, 7));
      const said = await lostAndBack(host, webPort, token, () => registry.goAway(), async () => {
        registry.connect(labelled(registry, 'receivers', 'Monitor 3'), labelled(registry, 'senders', 'Camera 1'));
        await registry.comeBack();
      });
      console.log(said);
      return 'ended';
    });
  },
  // A grain of the reader's limit is read (and passed over: it is no JSON), and the socket stays;
  // one byte more and the link is cut off and said lost, then connects again and reads the
  // registry anew (its two new subscriptions show it).
  async floods() {
    const registry = await nmosStandIn(nodeModules, { senders: 8, receivers: 4 });
    await onThePage(registry, async (host, stateOf, until, webPort, token) => {
      await until((s) => feeds(s, 3, 7));
      registry.flood(4 * 1024 * 1024);
      registry.connect(labelled(registry, 'receivers', 'Monitor 4'), labelled(registry, 'senders', 'Camera 1'));
      check(feeds(await until((s) => feeds(s, 4, 1)), 4, 1), 'a grain of the limit closed the subscription', host);
      check(registry.subscriptionCount() === 2, 'a grain of the limit made the link connect again', host);
      registry.flood(4 * 1024 * 1024 + 1);
      const deadline = Date.now() + waitMs;
      while (registry.subscriptionCount() < 4 && Date.now() < deadline) await delay(50);
      check(feeds(await until((s) => routerOf(s).up && feeds(s, 3, 7)), 3, 7), 'the routing was not read again', host);
      await request(webPort, 'POST', '/quit', { headers: fromThePage(webPort, token) });
      check(await host.ended === 0, 'vorn-host failed', host);
      const lost = /the router of device 12 is lost: .*sent a message of more than 4194304 bytes/;
      const back = /the router of device 12 is back; its routing was read again/;
      check(lost.test(host.out) && back.test(host.out), 'the flood did not cut the link off, or it never came back', host);
      console.log(host.out.split(/\r?\n/).filter((line) => lost.test(line) || back.test(line)).join('\n'));
      return 'ended';
    });
  },
  // 256 senders and 256 receivers, read page by page, all on the page by their labels.
  async large() {
    const registry = await nmosStandIn(nodeModules, { senders: 256, receivers: 256, senderLabel: 'CAM',
                                                      receiverLabel: 'MON' });
    await onThePage(registry, async (host, stateOf, until) => {
      const state = await until((s) => routerOf(s).sources === 256 && routerOf(s).destinations === 256);
      const router = routerOf(state);
      check(router.sources === 256 && router.destinations === 256, `the size: ${JSON.stringify(router).slice(0, 300)}`,
            host);
      const names = (labels) => new Set(Object.values(labels));
      for (let n = 1; n <= 256; ++n) {
        check(names(router.sourceLabels).has(`CAM ${n}`) && names(router.destinationLabels).has(`MON ${n}`),
              `CAM ${n} or MON ${n} is not named`, host);
      }
      // By label: "CAM 1", "CAM 10", "CAM 100", "CAM 101", ...
      check(router.sourceLabels['1'] === 'CAM 1' && router.sourceLabels['2'] === 'CAM 10' &&
            router.sourceLabels['256'] === 'CAM 99', `not in the order of labels: ${router.sourceLabels['2']}`, host);
      return `${router.sources} x ${router.destinations}, read in pages of 10`;
    });
  },
};

async function main() {
  const run = scenarios[scenario];
  if (!run) {
    console.error(`unknown scenario ${scenario}`);
    process.exit(2);
  }
  await run();
}

main().then(() => process.exit(0)).catch((e) => {
  console.error(e);
  process.exit(1);
});
