/*
 * Turns a message name and its optional parameters into one line of JSON and passes it to the
 * host's receiver. send() encodes the message, gives the text to Recorder and only then calls the
 * receiver, so a message is recorded even when no receiver is installed. The receiver belongs to
 * the single bridge object and stays until it is replaced or an engine reset clears it.
 */
#include "engine/platform/MessageBridge.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/StateReset.h"
#include "engine/platform/Recorder.h"
#include "engine/platform/Utf8.h"

namespace eng {

std::string encodeMessage(const std::string& name, const MessageParams* params) {
    bool valid = isValidUtf8(name);
    nlohmann::json msg = nlohmann::json::object();
    msg["calling_method_name"] = name;
    if (params) {
        nlohmann::json obj = nlohmann::json::object();
        for (const auto& [key, value] : *params) {
            // valid only decides whether an error is logged below; the pair goes into the message
            // either way.
            valid = valid && isValidUtf8(key) && isValidUtf8(value);
            obj[key] = value;
        }
        msg["calling_method_params"] = std::move(obj);
    }
    // The host decodes the text as JSON: bad bytes become U+FFFD instead of breaking the message.
    if (!valid) logError("MessageBridge: message \"%s\" is not valid UTF-8", name.c_str());
    return msg.dump(-1, ' ', /*ensure_ascii=*/true, nlohmann::json::error_handler_t::replace);
}

MessageBridge& MessageBridge::instance() {
    static MessageBridge bridge;
    return bridge;
}

namespace {
const ResetHook kResetBridge(ResetScope::Engine, reset_order::kPlatform,
                             [] { MessageBridge::instance().setReceiver(nullptr); });
}  // namespace

void MessageBridge::setReceiver(std::function<void(const std::string& json)> receiver) {
    receiver_ = std::move(receiver);
}

void MessageBridge::send(const std::string& name, const MessageParams* params) {
    if (name.empty()) return;
    const std::string json = encodeMessage(name, params);
    Recorder::messageSent(json);
    if (receiver_) receiver_(json);
}

}  // namespace eng
