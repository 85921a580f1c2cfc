#pragma once
// The channel from the game to its host application. A message is a name and optional string
// parameters, sent as one compact JSON text with every non-ASCII character escaped:
//   {"calling_method_name":"quitGame"}
//   {"calling_method_name":"x","calling_method_params":{"k":"v"}}
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng {

using MessageParams = std::map<std::string, std::string>;

// The JSON text of a message (params == nullptr: no "calling_method_params" key).
std::string encodeMessage(const std::string& name, const MessageParams* params);

class MessageBridge {
public:
    static MessageBridge& instance();

    // Installed by the host; messages sent while none is installed are dropped. Every message
    // sent goes to the installed eng::Recorder, if any (Recorder.h).
    void setReceiver(std::function<void(const std::string& json)> receiver);
    // Empty names are not sent.
    void send(const std::string& name, const MessageParams* params = nullptr);

private:
    std::function<void(const std::string&)> receiver_;
};

}  // namespace eng
