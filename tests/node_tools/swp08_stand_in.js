// An SW-P-08 router of our own on a loopback port, for what no router that installs here can
// show: no SW-P-08 router installs from Debian or npm. Its framing is checked against the
// documents' frames before any scenario uses it (swp08_link_test.js framing).
//
//   const router = await standIn(port, options);
//
// options: destinations, sources (the matrix's size; every destination starts fed by source 0),
// and what the router does, each a way real routers have been seen to answer:
//   dump        'words' (22/23 as the matrix needs), 'first-1024' (the same, of the first 1024
//               destinations only, as some routers dump), 'tallies' (one TALLY a destination),
//               'none' (ACK, then silence)
//   interrogate 'tally' | 'connected' (the answer to an interrogate)
//   names       true: answers name requests, 8 bytes a name, "SRC n" and "DST n" (n from 1)
//   nameCode    the length's code the names come under (default 1, for 8 bytes; 4 says 32)
//   protects    {destination: [protect, device]} answered to protect interrogates, or 'none'
//               (ACK, then silence)
//   connect     'confirms' | 'replies-first' (CONNECTED before the ACK) | 'naks-once' (NAKs the
//               first CONNECT, confirms it sent again) | 'never-acks' | 'acks-only' (ACK, then
//               silence) | 'drops-once' (closes the first connection at the CONNECT) | 'floods'
//               (64 MiB of noise)
//   status      true: extended tallies with the seventh, status byte
//   unrouted    destinations fed by nothing to begin with: a source beyond the matrix (1023 on
//               a matrix of fewer sources, 65535 on a bigger one)
// router.connects holds [destination, source, command] of each CONNECT it received, and
// router.interrogated counts the interrogates;
// router.otherController(destination, source) makes a route as another controller would, and
// tells every client with a CONNECTED; router.routing is the matrix as it now is.
'use strict';
const net = require('net');
const { flood } = require('./flood');

const DLE = 0x10, STX = 0x02, ETX = 0x03, ACK = 0x06, NAK = 0x15;

function frame(data) {
  const count = data.length;
  const sum = data.reduce((a, b) => a + b, 0) + count;
  const body = [...data, count, (0x100 - (sum & 0xff)) & 0xff];
  const out = [DLE, STX];
  for (const byte of body) {
    out.push(byte);
    if (byte === DLE) out.push(DLE);
  }
  out.push(DLE, ETX);
  return Buffer.from(out);
}

// Cuts a byte stream into ACKs, NAKs and frames' data, checking each frame's count and checksum.
class Decoder {
  constructor() { this.state = 'outside'; this.body = []; }
  take(buffer) {
    const tokens = [];
    for (const byte of buffer) {
      if (this.state === 'outside') {
        if (byte === DLE) this.state = 'outside-dle';
      } else if (this.state === 'outside-dle') {
        this.state = 'outside';
        if (byte === STX) { this.state = 'inside'; this.body = []; }
        if (byte === ACK) tokens.push({ kind: 'ack' });
        if (byte === NAK) tokens.push({ kind: 'nak' });
      } else if (this.state === 'inside') {
        if (byte === DLE) this.state = 'inside-dle'; else this.body.push(byte);
      } else {
        this.state = 'inside';
        if (byte === DLE) this.body.push(DLE);
        else if (byte === ACK) tokens.push({ kind: 'ack' });
        else if (byte === NAK) tokens.push({ kind: 'nak' });
        else if (byte === ETX) { this.state = 'outside'; tokens.push(this.end()); }
        else { this.state = byte === STX ? 'inside' : 'outside'; this.body = []; tokens.push({ kind: 'broken' }); }
      }
    }
    return tokens;
  }
  end() {
    const body = this.body;
    const sum = body.reduce((a, b) => a + b, 0) & 0xff;
    if (body.length < 3 || body[body.length - 2] !== body.length - 2 || sum !== 0) return { kind: 'broken' };
    return { kind: 'message', data: body.slice(0, body.length - 2) };
  }
}

const hi = (n) => (n >> 8) & 0xff;
const lo = (n) => n & 0xff;
const multiplier = (destination, source) => ((destination >> 7) << 4) | (source >> 7);

// The numbers a request carries, by its command: [destination, source].
function numbersOf(data) {
  const extended = data[0] >= 128;
  if (extended) return [data[3] * 256 + data[4], data[5] * 256 + data[6]];
  return [((data[2] >> 4) & 7) * 128 + data[3], (data[2] & 7) * 128 + data[4]];
}

function crosspointMessage(command, destination, fed, status, noSource) {
  const source = fed < 0 ? noSource : fed;
  if (destination > 1023 || source > 1023) {
    const data = [command + 128, 0, 0, hi(destination), lo(destination), hi(source), lo(source)];
    if (status) data.push(0);
    return data;
  }
  return [command, 0, multiplier(destination, source), destination & 0x7f, source & 0x7f];
}

function dumpMessages(routing, count, noSource) {
  const messages = [];
  for (let first = 0; first < count; first += 64) {
    const sources = routing.slice(first, Math.min(first + 64, count));
    const data = [23, 0, sources.length, hi(first), lo(first)];
    for (const fed of sources) {
      const source = fed < 0 ? noSource : fed;
      data.push(hi(source), lo(source));
    }
    messages.push(data);
  }
  return messages;
}

function namesMessages(command, count, prefix, code) {
  const messages = [];
  for (let first = 0; first < count; first += 16) {
    const number = Math.min(16, count - first);
    const data = [command, 0, code, hi(first), lo(first), number];
    for (let i = 0; i < number; i++) data.push(...Buffer.from(`${prefix} ${first + i + 1}`.padEnd(8, ' ').slice(0, 8)));
    messages.push(data);
  }
  return messages;
}

function standIn(port, options) {
  const o = { dump: 'words', interrogate: 'tally', names: true, nameCode: 1, protects: {}, connect: 'confirms',
              ...options };
  const noSource = o.sources > 1023 ? 65535 : 1023;
  const routing = new Array(o.destinations).fill(0);
  for (const destination of o.unrouted || []) routing[destination] = -1;
  const router = { connects: [], routing, clients: new Set(), connections: 0, interrogated: 0 };
  const server = net.createServer((socket) => {
    const connection = ++router.connections;
    socket.setNoDelay(true);
    router.clients.add(socket);
    socket.on('close', () => router.clients.delete(socket));
    socket.on('error', () => {});
    const decoder = new Decoder();
    const send = (data) => socket.write(frame(data));
    const tell = (data) => { for (const client of router.clients) client.write(frame(data)); };
    const connected = (destination, source) => crosspointMessage(4, destination, source, o.status, noSource);
    let naked = false;
    const answer = (data) => {
      const command = data[0] & 0x7f;
      const [destination, source] = numbersOf(data);
      const ack = () => socket.write(Buffer.from([DLE, ACK]));
      if (command === 2) {
        router.connects.push([destination, source, data[0]]);
        if (o.connect === 'never-acks') return;
        if (o.connect === 'floods') { ack(); flood(socket, Buffer.alloc(64 * 1024, 'x')); return; }
        if (o.connect === 'drops-once' && connection === 1) { socket.destroy(); return; }
        if (o.connect === 'naks-once' && !naked) { naked = true; socket.write(Buffer.from([DLE, NAK])); return; }
        if (o.connect === 'acks-only') { ack(); return; }
        routing[destination] = source;
        if (o.connect === 'replies-first') { tell(connected(destination, source)); ack(); return; }
        ack();
        tell(connected(destination, source));
        return;
      }
      ack();
      if (command === 21 && o.dump === 'words') dumpMessages(routing, routing.length, noSource).forEach(send);
      if (command === 21 && o.dump === 'first-1024') {
        dumpMessages(routing, Math.min(1024, routing.length), noSource).forEach(send);
      }
      if (command === 21 && o.dump === 'tallies') {
        routing.forEach((s, d) => send(crosspointMessage(3, d, s, o.status, noSource)));
      }
      if (command === 1) {
        router.interrogated++;
        send(crosspointMessage(o.interrogate === 'connected' ? 4 : 3, destination, routing[destination], o.status, noSource));
      }
      if (command === 10 && o.protects !== 'none') {
        const [protect, device] = o.protects[destination] || [0, 0];
        if (data[0] === 138) send([139, 0, 0, protect, hi(destination), lo(destination), hi(device), lo(device)]);
        else send([11, 0, protect, multiplier(destination, device), destination & 0x7f, device & 0x7f]);
      }
      if (command === 100 && o.names) namesMessages(106, o.sources, 'SRC', o.nameCode).forEach(send);
      if (command === 102 && o.names) namesMessages(107, o.destinations, 'DST', o.nameCode).forEach(send);
    };
    socket.on('data', (bytes) => {
      for (const token of decoder.take(bytes)) {
        if (token.kind === 'broken') socket.write(Buffer.from([DLE, NAK]));
        if (token.kind === 'message') answer(token.data);
      }
    });
  });
  router.otherController = (destination, source) => {
    routing[destination] = source;
    for (const client of router.clients) {
      client.write(frame(crosspointMessage(4, destination, source, o.status, noSource)));
    }
  };
  router.server = server;
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(router)));
}

module.exports = { standIn, frame, Decoder };
