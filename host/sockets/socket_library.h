#pragma once
// What vorn-host does with sockets, behind one C interface: the TCP connections of router links,
// the HTTP requests and WebSocket subscriptions of links to IP routers, and the HTTP server of
// the browser view. On Windows it is a DLL of its own beside
// vorn-host.exe (vorn-host-sockets.dll), loaded only for --web or --router, so that the program
// itself imports no Windows sockets and starts where they cannot (Wine's 32-bit mode refuses to
// start any program that imports them). Elsewhere it is linked into the program.
//
// Only C types cross: no C++ object, and no exception. Every function here is noexcept in
// effect: what fails inside is caught there and reported through the result, with the reason
// copied into the caller's `error` buffer (NUL-terminated, cut to `errorSize`).
//
// Threads: the TCP functions run on the caller's thread, one call at a time per connection. The
// web server answers requests on threads of its own; webNextLine, webPublish, webPublishChange
// and webStop are called from one thread, the program's main thread, which is the one that calls
// the module.
#include <cstddef>

extern "C" {

struct vorn_tcp;         // a connection; made by tcpOpen, released by tcpClose
struct vorn_ws;          // a WebSocket a client opened; made by wsOpen, released by wsClose
struct vorn_web_server;  // a listening server; made by webStart, released by webStop

// What tcpReceive found.
enum vorn_tcp_received { vorn_tcp_data = 0, vorn_tcp_timed_out = 1, vorn_tcp_closed = 2 };
// What webNextLine found: the page or a client asked to quit, a line to play, nothing within
// the wait, a watched connection with bytes to read, or a reader that wants the whole state.
enum vorn_web_next {
    vorn_web_quit = 0,
    vorn_web_line = 1,
    vorn_web_waited = 2,
    vorn_web_readable = 3,
    vorn_web_state_wanted = 4
};

// The browser view's server, as webStart is told it. Every pointer is read during the call
// only: the server keeps copies.
struct vorn_web_settings {
    const char* listenHost;  // "127.0.0.1", "0.0.0.0", ...
    int port;
    const char* token;  // the run's token, which every request must carry
    const char* page;   // the page served at "/", its token already in it
    // Called on a server thread, one call at a time, for each request the server refuses, with
    // one line saying what and why ("refused GET /x (403): ..."); valid during the call only.
    // Must not throw.
    void (*refused)(void* context, const char* line);
    void* context;
};

// One HTTP request and its answer, as httpExchange is told it. Every pointer is read during the
// call only.
struct vorn_http_exchange {
    const char* method;  // "GET", "POST", "PATCH"
    const char* host;
    const char* port;
    const char* target;       // the path and the query: "/x-nmos/query/v1.3/senders?paging.limit=10"
    const char* contentType;  // the body's type, or null when the request has no body
    const char* requestBody;
    std::size_t requestLength;
    std::size_t mostBody;  // an answer whose body is longer is not read past this, and fails
    long long waitMs;      // the whole exchange's time limit: connecting, sending and the answer
    // Called on the caller's thread during the call, for each header of the answer and then once
    // for its whole body; what is passed is valid during that call only. Must not throw.
    void (*takeHeader)(void* context, const char* name, const char* value);
    void (*takeBody)(void* context, const char* bytes, std::size_t length);
    void* context;
};

// What wsReceive found.
enum vorn_ws_received {
    vorn_ws_message = 0,    // one whole message, handed to `take`
    vorn_ws_timed_out = 1,  // none within the wait
    vorn_ws_closed = 2,     // the peer closed it, or the connection broke; the reason in wsProblem
    vorn_ws_too_long = 3    // a message past the limit wsOpen was given: the WebSocket is closed
};

struct vorn_socket_library {
    // sizeof(vorn_socket_library) of the library's build: a loader refuses any other.
    std::size_t size;

    // Connects to HOST:PORT within `waitMs`; null, with the reason in `error`, when that fails.
    vorn_tcp* (*tcpOpen)(const char* host, const char* port, long long waitMs, char* error, std::size_t errorSize);
    // Sends all `length` bytes within `waitMs`; 1 when sent, 0 with the reason in `error`.
    int (*tcpSend)(vorn_tcp* connection, const char* bytes, std::size_t length, long long waitMs, char* error,
                   std::size_t errorSize);
    // Receives what has arrived within `waitMs`, up to `capacity` bytes; `count` says how many.
    // With `waitMs` 0 it does not wait: it takes what has arrived, or says timed out.
    vorn_tcp_received (*tcpReceive)(vorn_tcp* connection, char* buffer, std::size_t capacity, long long waitMs,
                                    std::size_t* count);
    // Shuts the connection down and releases it. Null does nothing.
    void (*tcpClose)(vorn_tcp* connection);

    // Null, like every function below, where the library was built without cpp-httplib.
    // Sends one request and reads its answer; the answer's HTTP status, or 0 with the reason in
    // `error` when none came in time, the connection failed, or the body passed `mostBody`.
    int (*httpExchange)(const vorn_http_exchange* exchange, char* error, std::size_t errorSize);

    // Opens a WebSocket to `url` ("ws://HOST:PORT/PATH?QUERY") within `waitMs`: connects and
    // completes the opening handshake. Messages longer than `mostMessage` bytes close it. Null,
    // with the reason in `error`, when that fails.
    vorn_ws* (*wsOpen)(const char* url, std::size_t mostMessage, long long waitMs, char* error, std::size_t errorSize);
    // Receives the next whole message within `waitMs` (0: only what has arrived), handing it to
    // `take` (valid during that call only; must not throw). Answers pings and closes as the
    // protocol asks.
    vorn_ws_received (*wsReceive)(vorn_ws* socket, void (*take)(void* context, const char* bytes, std::size_t length),
                                  void* context, long long waitMs);
    // Why the WebSocket closed, once wsReceive said so: the peer's close code and reason, or the
    // connection's failure. Valid until the next call on it.
    const char* (*wsProblem)(vorn_ws* socket);
    // The WebSocket's connection, for a wait on several at once (webNextLine): readable when a
    // message has begun to arrive. Messages already taken in are handed out by wsReceive first.
    vorn_tcp* (*wsConnection)(vorn_ws* socket);
    // Closes it (a close frame, within a short wait) and releases it. Null does nothing.
    void (*wsClose)(vorn_ws* socket);

    // Null where the library was built without the browser view's HTTP server.
    // Listens and starts serving; null, with the reason in `error`, when it cannot listen.
    vorn_web_server* (*webStart)(const vorn_web_settings* settings, char* error, std::size_t errorSize);
    // Waits at most `waitMs` for the first of: the page sending a session line to play, copied
    // into `line` (at most `capacity` - 1 bytes and a NUL); the page or a client asking to quit;
    // one of the `count` connections of `watched` having bytes to read, or being closed by its
    // peer, whose index goes to `readable`; a reader of the page's state wanting it whole, which
    // the caller answers with webPublish. Nothing is read from the connections: they are the
    // caller's again when it returns. One wait wakes for each, as it happens; nothing polls.
    vorn_web_next (*webNextLine)(vorn_web_server* server, char* line, std::size_t capacity, vorn_tcp* const* watched,
                                 std::size_t count, std::size_t* readable, long long waitMs);
    // The whole state the page shows, as of the last change published: `length` bytes of JSON,
    // copied. Readers that connect, or fall behind, are sent it.
    void (*webPublish)(vorn_web_server* server, const char* state, std::size_t length);
    // One change to that state (`length` bytes of JSON, copied), sent to every reader as it is,
    // numbered after the last (web/stream/event_backlog.h).
    void (*webPublishChange)(vorn_web_server* server, const char* change, std::size_t length);
    // Asks the wait of webNextLine to end as a POST to /quit does. May be called from any thread.
    void (*webQuit)(vorn_web_server* server);
    // Stops serving, ends the server's threads and releases it. Null does nothing.
    void (*webStop)(vorn_web_server* server);
};

// The one export of vorn-host-sockets.dll, by this plain name: the library's table, which
// lives as long as the library.
const vorn_socket_library* vorn_socket_library_table();
typedef const vorn_socket_library* (*vorn_socket_library_fn)();
}

const char kSocketLibraryExport[] = "vorn_socket_library_table";
// The DLL's file name, looked for beside vorn-host.exe.
const char kSocketLibraryFile[] = "vorn-host-sockets.dll";
// The longest text the library writes into an `error` buffer, with its NUL.
const std::size_t kSocketErrorSize = 512;
