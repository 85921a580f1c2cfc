#pragma once
// How a node shows itself in the headless driver's state dump: the name it is listed under and,
// optionally, a few fields of its own. Nodes only describe; the host decides where a description
// goes and turns it into JSON, so nothing here depends on a JSON library.
#include <string_view>

namespace eng {

// Receives a description's fields, in the order they are written.
class StateWriter {
public:
    virtual ~StateWriter() = default;
    virtual void field(std::string_view key, int value) = 0;
    virtual void field(std::string_view key, double value) = 0;
    virtual void field(std::string_view key, bool value) = 0;
    virtual void field(std::string_view key, std::string_view text) = 0;
    // A literal would otherwise convert to bool, not to a string view.
    void field(std::string_view key, const char* text) { field(key, std::string_view(text)); }
};

// Mixed into a node class (next to its engine base) by the screens, boxes and actors the dump
// should list. A node that is not describable is not listed.
class Describable {
public:
    virtual ~Describable() = default;
    // The class name as the dump shows it ("MainMenu"); a string with static storage.
    virtual const char* describeName() const = 0;
    // Extra fields; none by default.
    virtual void describe(StateWriter&) const {}
};

}  // namespace eng
