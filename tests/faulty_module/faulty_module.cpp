// A deliberately faulty script module: each request breaks one rule of the host boundary, so
// that the host simulator's checks can be shown to catch it.
#include <chrono>
#include <cstring>
#include <thread>
#include <string>

#include "vorn_module_export.h"
#include "vorn_boundary_words.h"

namespace {

class faulty_script final : public vorn_native_script {
public:
    // The constructor sends the panel command at once, with the bare file name and no script path
    // before it, so it is the first command a host sees from each instance.
    explicit faulty_script(vorn_host_command* host) : m_host(host) { send("PS '1' 'p1.vorn_ui'"); }

    ~faulty_script() {
        // AS goes out here only when "after-detach" has not already sent it and "no-detach" has
        // not cleared m_detachOnDelete.
        if (!m_detached && m_detachOnDelete) m_host->hostCommand("AS", kHostPerform);
    }

    char* callback(void* param, int code) override {
        // Code 1 answers with m_sameAnswer, a buffer inside this object, so every such call
        // returns the same pointer.
        if (code == kCodeRecord) return m_sameAnswer;  // nothing may come back for code 1
        if (code != kCodeParameterRequest) return nullptr;
        // param is read as a NUL-terminated request text, and each branch below compares it whole,
        // so only an exact request matches.
        const std::string request = static_cast<const char*>(param);
        if (request == "after-detach") {
            send("AS");
            m_detached = true;
            send("TP 'late=1' '1' 'x'");
        } else if (request == "double-hand-back") {
            char* reply = send("XI '1' ''");
            // The XI reply is handed back twice with kHostRelease, the second time for a pointer
            // the host has already taken back.
            m_host->hostCommand(reply, kHostRelease);
            m_host->hostCommand(reply, kHostRelease);
        } else if (request == "keep-reply") {
            send("TG '1' 'Sources' 'index'");
        } else if (request == "foreign-hand-back") {
            // Hands back m_sameAnswer, a buffer of this object that no host reply produced.
            m_host->hostCommand(m_sameAnswer, kHostRelease);
        } else if (request == "multi-line") {
            send("TP 'a=b\nc' '1' 'x'");
        } else if (request == "unbalanced") {
            send("TP 'a=b' '1' 'x");
        } else if (request == "apostrophe") {
            send("TP 'a=it's' '1' 'Sources'");
        } else if (request == "apostrophe-off-panel") {
            send("TP 'a=it's' '1' 'Sorces'");
        } else if (request == "not-on-panel") {
            send("TP 'a=1' '1' 'NotOnThePanel'");
        } else if (request == "slow") {
            // Sleeps inside the callback, so the call takes at least 120 ms before it returns.
            std::this_thread::sleep_for(std::chrono::milliseconds(120));
        } else if (request == "unknown") {
            send("ZZ 1");
        } else if (request == "malformed") {
            send("RC 1 two 3 ',' 0");
        } else if (request == "same-answer") {
            return m_sameAnswer;
        } else if (request == "echo") {
            // Answers with the host's own request pointer.
            return static_cast<char*>(param);
        } else if (request == "no-detach") {
            m_detachOnDelete = false;
        }
        return nullptr;
    }

private:
    // Every command goes out with kHostPerform, and the host's reply is returned to the caller;
    // only "double-hand-back" uses it.
    char* send(const char* text) { return m_host->hostCommand(text, kHostPerform); }

    vorn_host_command* m_host;
    bool m_detached = false;
    bool m_detachOnDelete = true;
    // Holds "same" and its NUL within eight bytes, and lives as long as the object, so the pointer
    // stays readable across calls.
    char m_sameAnswer[8] = "same";
};

}  // namespace

vorn_client_callback* load_vorn_client_script(vorn_host_command* host, const char*) {
    return new faulty_script(host);
}
