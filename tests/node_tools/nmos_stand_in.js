// A stand-in for an IP facility's NMOS registry and nodes, on one loopback port: the Query API
// (v1.3) with paging and WebSocket subscriptions, the Connection API (v1.1) of every receiver,
// and the senders' transport files. No NMOS registry or node installs from Debian or npm, so it
// is ours, and it holds itself to the published schemas (./nmos): every request vorn-host sends
// and every body and grain it answers is validated with npm's ajv, and what fails is kept in
// `violations`, which a test requires empty.
//
//   const registry = await nmosStandIn(nodeModules, { senders: 8, receivers: 4 });
//   registry.port; registry.patches; registry.connect(receiver, sender); registry.addSender(label);
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const crypto = require('crypto');

const kQuery = '/x-nmos/query/v1.3/';
const kConnection = '/x-nmos/connection/v1.1/';
const kVideo = 'urn:x-nmos:format:video';
const kAudio = 'urn:x-nmos:format:audio';
const kRtp = 'urn:x-nmos:transport:rtp';
// The most a page holds, whatever vorn-host asks: small, so that a list takes several pages.
const kPageMax = 10;

// One validator for each specification's folder of schemas, each schema keyed by its file name,
// as their references name them.
function schemaValidators(nodeModules) {
  const Ajv = require(path.join(nodeModules, 'ajv-draft-04'));
  const addFormats = require(path.join(nodeModules, 'ajv-formats'));
  const load = (folder) => {
    const ajv = new Ajv({ allErrors: true, strict: false });
    addFormats(ajv);
    for (const file of fs.readdirSync(folder)) ajv.addSchema(JSON.parse(fs.readFileSync(path.join(folder, file))), file);
    return (schema, value) => {
      const validate = ajv.getSchema(schema);
      return validate(value) ? null : `${schema}: ${ajv.errorsText(validate.errors)}`;
    };
  };
  const here = path.join(__dirname, 'nmos');
  return { is04: load(path.join(here, 'is-04', 'schemas')), is05: load(path.join(here, 'is-05', 'schemas')) };
}

const id = () => crypto.randomUUID();

async function nmosStandIn(nodeModules, options = {}) {
  const { WebSocketServer } = require(path.join(nodeModules, 'ws'));
  const check = schemaValidators(nodeModules);
  const violations = [];
  const judge = (verdict, what) => { if (verdict) violations.push(`${what}: ${verdict}`); };

  let clock = 1700000000;
  const stamp = () => `${++clock}:0`;
  // Each list in the order of creation; each resource with its creation time, for paging.
  const lists = { nodes: [], devices: [], flows: [], senders: [], receivers: [] };
  const created = new Map();
  const patches = [];
  const sockets = new Set();
  let port = 0;
  let refusal = null;

  const base = (label) => ({ id: id(), version: stamp(), label, description: label, tags: {} });
  const add = (kind, resource) => {
    lists[kind].push(resource);
    created.set(resource.id, clock);
    publish(kind, null, resource);
    return resource;
  };
  const node = add('nodes', { ...base('stand-in node'), href: 'http://127.0.0.1/', caps: {}, services: [], clocks: [],
                              interfaces: [], api: { versions: ['v1.3'], endpoints: [] } });
  const device = (controls) => add('devices', { ...base('stand-in device'), type: 'urn:x-nmos:device:generic',
                                                node_id: node.id, senders: [], receivers: [], controls });
  let controlled = null;
  const controlledDevice = () => controlled || (controlled = device([
    { href: `http://127.0.0.1:${port}${kConnection}`, type: 'urn:x-nmos:control:sr-ctrl/v1.1' }]));

  // With `flowLater`, the sender registers before its flow, which registerFlowOf(sender) adds.
  const laterFlows = new Map();
  function addSender(label, format = kVideo, { flowLater = false } = {}) {
    const flow = { ...base(label), format, source_id: id(), device_id: controlledDevice().id, parents: [],
                                ...(format === kVideo
                                  ? { media_type: 'video/raw', frame_width: 1920, frame_height: 1080, colorspace: 'BT709',
                                      components: [{ name: 'Y', width: 1920, height: 1080, bit_depth: 10 }] }
                                  : { media_type: 'audio/L24', sample_rate: { numerator: 48000 }, bit_depth: 24 }) };
    if (!flowLater) add('flows', flow);
    const sender = { ...base(label), flow_id: flow.id, transport: kRtp, device_id: controlledDevice().id,
                     interface_bindings: [], subscription: { receiver_id: null, active: false } };
    sender.manifest_href = `http://127.0.0.1:${port}/sdp/${sender.id}`;
    if (flowLater) laterFlows.set(sender.id, flow);
    return add('senders', sender);
  }
  // The flow of a sender added with `flowLater`, registered now; the sender's node registers it
  // again after it, as a node whose sender changed does.
  function registerFlowOf(sender) {
    add('flows', laterFlows.get(sender.id));
    update('senders', sender, {});
  }
  // How many requests asked for a path that holds `part`, answered or not.
  const askedFor = [];
  const asked = (part) => askedFor.filter((url) => url.includes(part)).length;
  function addReceiver(label, { format = kVideo, withoutConnectionApi = false } = {}) {
    const owner = withoutConnectionApi ? device([]) : controlledDevice();
    return add('receivers', { ...base(label), format, caps: { media_types: [format === kVideo ? 'video/raw' : 'audio/L24'] },
                              device_id: owner.id, transport: kRtp, interface_bindings: [],
                              subscription: { sender_id: null, active: false } });
  }
  function update(kind, resource, change) {
    const pre = JSON.parse(JSON.stringify(resource));
    Object.assign(resource, change, { version: stamp() });
    publish(kind, pre, resource);
  }
  function remove(kind, resource) {
    lists[kind] = lists[kind].filter((r) => r !== resource);
    publish(kind, resource, null);
  }
  // Another controller's connection, as the node reports it to the registry.
  const connect = (receiver, sender) => update('receivers', receiver,
    { subscription: { sender_id: sender ? sender.id : null, active: Boolean(sender) } });

  // A grain to each socket subscribed to the kind.
  function grainOf(socket, changes) {
    const grain = { grain_type: 'event', source_id: socket.sourceId, flow_id: socket.subscription.id,
                    origin_timestamp: `${clock}:0`, sync_timestamp: `${clock}:0`, creation_timestamp: `${clock}:0`,
                    rate: { numerator: 0, denominator: 1 }, duration: { numerator: 0, denominator: 1 },
                    grain: { type: 'urn:x-nmos:format:data.event', topic: `${socket.subscription.resource_path}/`,
                             data: changes } };
    judge(check.is04('queryapi-subscriptions-websocket.json', grain), 'a grain');
    return JSON.stringify(grain);
  }
  function publish(kind, pre, post) {
    const change = { path: (post || pre).id, ...(pre ? { pre } : {}), ...(post ? { post } : {}) };
    for (const socket of sockets) {
      if (socket.subscription.resource_path === `/${kind}`) socket.send(grainOf(socket, [change]));
    }
  }

  function send(res, status, body, headers = {}) {
    const text = typeof body === 'string' ? body : JSON.stringify(body);
    res.writeHead(status, { 'Content-Type': typeof body === 'string' ? 'application/sdp' : 'application/json',
                            'Content-Length': Buffer.byteLength(text), ...headers });
    res.end(text);
  }
  const schemaOf = { nodes: 'node.json', devices: 'device.json', flows: 'flow.json', senders: 'sender.json',
                     receivers: 'receiver.json' };

  // A page of a list by creation time, as the Query API's paging describes.
  function page(kind, query, res) {
    const since = Number((query.get('paging.since') || '0:0').split(':')[0]);
    const limit = Math.min(Number(query.get('paging.limit') || kPageMax), kPageMax);
    const items = lists[kind].filter((r) => created.get(r.id) > since).slice(0, limit);
    const until = items.length ? created.get(items[items.length - 1].id) : since;
    items.forEach((r) => judge(check.is04(schemaOf[kind], r), `${kind} ${r.label}`));
    const link = (s) => `<http://127.0.0.1:${port}${kQuery}${kind}?paging.since=${s}:0&paging.limit=${limit}>`;
    send(res, 200, items, { 'X-Paging-Limit': String(limit), 'X-Paging-Since': `${since}:0`,
                            'X-Paging-Until': `${until}:0`, Link: `${link(until)}; rel="next"` });
  }

  function subscribe(body, res) {
    judge(check.is04('queryapi-subscriptions-post-request.json', body), 'a subscription asked for');
    const subscription = { ...body, id: id(), authorization: false,
                           ws_href: `ws://127.0.0.1:${port}${kQuery}ws/?uid=` };
    subscription.ws_href += subscription.id;
    judge(check.is04('queryapi-subscription-response.json', subscription), 'a subscription made');
    subscriptions.set(subscription.id, subscription);
    send(res, 201, subscription);
  }
  const subscriptions = new Map();

  function stage(receiver, body, res) {
    judge(check.is05('receiver-stage-schema.json', body), 'a PATCH of staged');
    patches.push(body);
    if (refusal) {
      judge(check.is05('error.json', refusal), 'an error');
      return send(res, refusal.code, refusal);
    }
    const sender = lists.senders.find((s) => s.id === body.sender_id);
    receiver.active = { sender_id: body.sender_id, master_enable: body.master_enable,
                        activation: { mode: null, requested_time: null, activation_time: null },
                        transport_file: body.transport_file || { data: null, type: null }, transport_params: [{}] };
    const answer = { ...receiver.active, activation: { mode: 'activate_immediate', requested_time: null,
                                                       activation_time: stamp() } };
    judge(check.is05('receiver-response-schema.json', answer), 'a stage answered');
    send(res, 200, answer);
    if (!options.nodeNeverActivates) connect(lists.receivers.find((r) => r.id === receiver.id), sender);
  }
  const actives = new Map();

  let silent = false;
  const server = http.createServer((req, res) => {
    // Silent from the first request whose path holds `silentFrom` on ('/devices/', say): that
    // request, and every one after it but those `answered` lets through, waits for an answer
    // that never comes.
    silent = silent || Boolean(options.silentFrom && req.url.includes(options.silentFrom));
    if (silent && !(options.answered && options.answered.test(req.url))) return;
    let text = '';
    req.on('data', (d) => { text += d; });
    req.on('end', () => {
      const url = new URL(req.url, 'http://stand-in');
      askedFor.push(url.pathname);
      const parts = url.pathname.slice(1).split('/');
      if (url.pathname === '/x-nmos/query/') return send(res, 200, ['v1.2/', 'v1.3/']);
      if (url.pathname === `${kQuery}subscriptions` && req.method === 'POST') return subscribe(JSON.parse(text), res);
      if (url.pathname.startsWith(kQuery)) {
        const kind = parts[3], which = parts[4];
        if (!lists[kind]) return send(res, 404, { code: 404, error: 'no such list', debug: null });
        if (!which) return page(kind, url.searchParams, res);
        const found = lists[kind].find((r) => r.id === which);
        return found ? send(res, 200, found) : send(res, 404, { code: 404, error: 'no such resource', debug: null });
      }
      if (parts[0] === 'sdp') {
        const sdp = `v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=${parts[1]}\r\nt=0 0\r\n`;
        // A file of exactly `sdpBytes` bytes, padded with attribute lines, where a test asks.
        const padding = Math.max(0, (options.sdpBytes || 0) - sdp.length);
        return send(res, 200, sdp + (padding ? `a=x:${'x'.repeat(Math.max(0, padding - 6))}\r\n`.slice(-padding) : ''));
      }
      if (url.pathname.startsWith(`${kConnection}single/receivers/`)) {
        const receiverId = parts[5], endpoint = parts[6];
        if (!actives.has(receiverId)) actives.set(receiverId, { id: receiverId });
        const receiver = actives.get(receiverId);
        if (endpoint === 'staged' && req.method === 'PATCH') return stage(receiver, JSON.parse(text), res);
        // A node that never activates, or one whose /active is not to be had, answers 404 there.
        const activeShown = receiver.active && !options.nodeNeverActivates && !options.activeUnanswered;
        if (endpoint === 'active' && req.method === 'GET' && activeShown) {
          judge(check.is05('receiver-response-schema.json', receiver.active), 'an active answered');
          return send(res, 200, receiver.active);
        }
      }
      send(res, 404, { code: 404, error: 'not here', debug: null });
    });
  });
  const wss = new WebSocketServer({ noServer: true });
  server.on('upgrade', (req, socket, head) => {
    const uid = new URL(req.url, 'http://stand-in').searchParams.get('uid');
    const subscription = subscriptions.get(uid);
    if (!subscription) return socket.destroy();
    wss.handleUpgrade(req, socket, head, (ws) => {
      ws.subscription = subscription;
      ws.sourceId = id();
      sockets.add(ws);
      ws.on('close', () => sockets.delete(ws));
      // The registry's first grain: the state of each resource of the kind, as it is now.
      const kind = subscription.resource_path.slice(1);
      if (lists[kind].length) ws.send(grainOf(ws, lists[kind].map((r) => ({ path: r.id, pre: r, post: r }))));
    });
  });
  await new Promise((resolve) => server.listen(options.port || 0, '127.0.0.1', resolve));
  port = server.address().port;

  for (let n = 1; n <= (options.senders || 0); ++n) addSender(`${options.senderLabel || 'Camera'} ${n}`);
  for (let n = 1; n <= (options.receivers || 0); ++n) addReceiver(`${options.receiverLabel || 'Monitor'} ${n}`);

  return {
    port, patches, violations, lists, addSender, addReceiver, connect, remove, update, registerFlowOf, asked,
    refuseWith: (error) => { refusal = error; },
    // How many subscriptions vorn-host has asked for: two each time it connects.
    subscriptionCount: () => subscriptions.size,
    // Sends one grain of `bytes` bytes to every subscriber: past vorn-host's limit.
    flood: (bytes) => { for (const socket of sockets) socket.send('x'.repeat(bytes)); },
    // Closes every subscription's socket, as a registry that restarts does.
    dropSockets: () => { for (const socket of sockets) socket.terminate(); },
    // The registry stops answering and closes every connection; comeBack() serves the same
    // resources on the same port again.
    goAway: () => new Promise((resolve) => {
      for (const socket of sockets) socket.terminate();
      server.closeAllConnections();
      server.close(() => resolve());
    }),
    comeBack: () => new Promise((resolve) => server.listen(port, '127.0.0.1', resolve)),
    stop: () => new Promise((resolve) => {
      for (const socket of sockets) socket.terminate();
      server.closeAllConnections();
      server.close(() => resolve());
    }),
  };
}

module.exports = { nmosStandIn, schemaValidators };
