/*
 * Turns finger events into calls on registered receivers. handle() first brings the per-finger
 * records up to date, then walks a snapshot of the handlers: targeted ones may claim a touch, and
 * what they do not swallow goes to the standard ones as one list. dispatching_ counts nested
 * deliveries, and while it is above zero handlers are marked as removed but not freed. A change of
 * cancels_ tells a running delivery that its touches were cancelled under it.
 */
#include "engine/core/TouchDispatcher.h"

#include <algorithm>

namespace eng {

// A receiver has one live handler at most: registering it again replaces the earlier one and puts
// it behind others of equal priority.
void TouchDispatcher::add(std::unique_ptr<Handler> h) {
    removeDelegate(h->delegate);
    h->order = ++nextOrder_;
    auto before = [](const Handler& a, const Handler& b) {
        bool at = a.targeted != nullptr, bt = b.targeted != nullptr;
        // Kind outranks priority: a targeted receiver at 500 is still served before a standard one
        // at -500.
        if (at != bt) return at;
        if (a.priority != b.priority) return a.priority < b.priority;
        return a.order < b.order;
    };
    auto it = std::upper_bound(handlers_.begin(), handlers_.end(), h,
                               [&](const auto& x, const auto& y) { return before(*x, *y); });
    handlers_.insert(it, std::move(h));
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* d, int priority, bool swallows) {
    auto h = std::make_unique<Handler>();
    h->delegate = d;
    // The touch interfaces do not derive from Ref, so this looks across the complete object; it
    // gives null for a receiver that is not counted, and no hold is taken then.
    h->owner = dynamic_cast<Ref*>(d);
    h->targeted = d;
    h->priority = priority;
    h->swallows = swallows;
    add(std::move(h));
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* d, int priority) {
    auto h = std::make_unique<Handler>();
    h->delegate = d;
    h->owner = dynamic_cast<Ref*>(d);
    h->standard = d;
    h->priority = priority;
    h->swallows = false;
    add(std::move(h));
}

// Compares bare addresses, so it needs the same interface pointer that was registered. The two
// touch bases of a Layer are separate subobjects with different addresses.
void TouchDispatcher::removeDelegate(const void* d) {
    for (auto& h : handlers_)
        if (h->delegate == d) h->removed = true;
    compact();
}

void TouchDispatcher::removeAllDelegates() {
    for (auto& h : handlers_) h->removed = true;
    compact();
}

void TouchDispatcher::setPriority(const void* d, int priority) {
    for (auto& h : handlers_)
        if (h->delegate == d && !h->removed) {
            if (h->targeted) addTargetedDelegate(h->targeted, priority, h->swallows);
            else addStandardDelegate(h->standard, priority);
            // The call above changed handlers_, so neither the loop nor h may be used any more.
            return;
        }
}

bool TouchDispatcher::isRegistered(const void* d) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [d](const auto& h) { return h->delegate == d && !h->removed; });
}

void TouchDispatcher::compact() {
    // A running delivery holds raw Handler pointers in its snapshot.
    if (dispatching_) return;
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [](const auto& h) { return h->removed; }),
                    handlers_.end());
}

void TouchDispatcher::setEnabled(bool on) {
    // Runs on the change from on to off; switching off twice cancels nothing more.
    if (enabled_ && !on) cancelAll();
    enabled_ = on;
}

TouchDispatcher::Snapshot TouchDispatcher::snapshot() const {
    Snapshot s;
    for (auto& h : handlers_) {
        s.handlers.push_back(h.get());
        // The removed mark is tested before the count, as the receiver of a removed handler may
        // already be gone. A count of zero means destruction has begun, too late for a hold.
        if (h->owner && !h->removed && h->owner->getReferenceCount() > 0) s.holds.emplace_back(h->owner);
    }
    return s;
}

void TouchDispatcher::deliverCancel(const TouchList& touches) {
    TouchList standard;
    for (Touch* t : touches)
        if (standardSeen_.erase(t->id)) standard.push_back(t);
    ++dispatching_;
    const Snapshot snap = snapshot();
    for (Handler* h : snap.handlers) {
        if (!h->targeted) continue;
        for (Touch* t : touches) {
            auto claim = std::find(h->claimed.begin(), h->claimed.end(), t->id);
            if (claim == h->claimed.end()) continue;
            // Dropped before the call, since the receiver may cause changes to this vector.
            h->claimed.erase(claim);
            if (!h->removed) h->targeted->onTouchCancelled(t);
        }
    }
    if (!standard.empty())
        for (Handler* h : snap.handlers)
            if (h->standard && !h->removed) h->standard->onTouchesCancelled(standard);
    --dispatching_;
}

void TouchDispatcher::cancelAll() {
    if (touches_.empty()) return;
    ++cancels_;
    std::vector<std::unique_ptr<Touch>> gone;
    TouchList list;
    for (auto& [id, t] : touches_) {
        list.push_back(t.get());
        gone.push_back(std::move(t));
    }
    // Emptied before the receivers are told, so a cancelAll() from one of their callbacks returns
    // at once.
    touches_.clear();
    deliverCancel(list);
    standardSeen_.clear();
    // An outer handle() may still point at these records, so they are freed once no delivery runs.
    for (auto& t : gone) retired_.push_back(std::move(t));
    if (!dispatching_) retired_.clear();
    compact();
}

void TouchDispatcher::cancelTouch(int id) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    std::unique_ptr<Touch> old = std::move(it->second);
    touches_.erase(it);
    deliverCancel({old.get()});
    retired_.push_back(std::move(old));
    if (!dispatching_) retired_.clear();
    compact();
}

const Touch* TouchDispatcher::findTouch(int id) const {
    auto it = touches_.find(id);
    return it == touches_.end() ? nullptr : it->second.get();
}

void TouchDispatcher::handle(Phase phase, const std::vector<Point>& points) {
    if (!enabled_ || points.empty()) return;
    // A finger that goes down again without having lifted: its first touch ends as cancelled,
    // so no receiver keeps a claim that nothing will end.
    if (phase == Phase::Began)
        for (const Point& p : points) cancelTouch(p.id);
    // Read after the cancels above, so that a cancelAll() during the delivery below is what stops
    // this event.
    const unsigned long cancels = cancels_;
    // Update the touch records first.
    std::vector<Touch*> event;
    for (const Point& p : points) {
        auto it = touches_.find(p.id);
        if (phase == Phase::Began) {
            // An event stopped by cancelAll() can still leave its ids in this set.
            standardSeen_.erase(p.id);
            auto t = std::make_unique<Touch>();
            t->id = p.id;
            t->location = t->previousLocation = t->startLocation = p.scene;
            t->viewLocation = p.view;
            event.push_back(t.get());
            touches_[p.id] = std::move(t);
        } else {
            if (it == touches_.end()) continue;  // a finger we never saw go down
            Touch* t = it->second.get();
            t->previousLocation = t->location;
            t->location = p.scene;
            t->viewLocation = p.view;
            event.push_back(t);
        }
    }
    if (event.empty()) return;

    // Raised before the snapshot is taken, so its handlers cannot be freed while in use.
    ++dispatching_;
    const Snapshot snap = snapshot();
    std::vector<Touch*> rest;
    // A receiver may turn input off while it is served: the touches are cancelled then, and
    // nothing more of this event is delivered.
    auto cancelled = [&] { return cancels_ != cancels; };
    for (Touch* t : event) {
        bool swallowed = false;
        for (Handler* h : snap.handlers) {
            // Targeted handlers come first in the list, so the first standard one ends the search.
            if (!h->targeted || cancelled()) break;
            if (h->removed) continue;
            auto claim = std::find(h->claimed.begin(), h->claimed.end(), t->id);
            bool claimedHere = false;
            if (phase == Phase::Began) {
                // The receiver may have unregistered itself inside the call; its claim is not
                // recorded then.
                if (h->targeted->onTouchBegan(t) && !h->removed) {
                    h->claimed.push_back(t->id);
                    claimedHere = true;
                }
            } else if (claim != h->claimed.end()) {
                claimedHere = true;
                // Erased before the call, while the iterator is still valid.
                if (phase != Phase::Moved) h->claimed.erase(claim);
                if (phase == Phase::Moved) h->targeted->onTouchMoved(t);
                else if (phase == Phase::Ended) h->targeted->onTouchEnded(t);
                else h->targeted->onTouchCancelled(t);
            }
            // Applies in every phase, so the moves and the end of a swallowed touch stay hidden
            // from later receivers too.
            if (claimedHere && h->swallows) {
                swallowed = true;
                break;
            }
        }
        if (!swallowed) rest.push_back(t);
    }
    if (!rest.empty()) {
        // Noted before the calls, so a cancelAll() made inside one of them reaches the standard
        // receivers.
        if (phase == Phase::Began)
            for (Touch* t : rest) standardSeen_.insert(t->id);
        for (Handler* h : snap.handlers) {
            if (cancelled()) break;
            if (h->targeted || h->removed) continue;
            switch (phase) {
                case Phase::Began: h->standard->onTouchesBegan(rest); break;
                case Phase::Moved: h->standard->onTouchesMoved(rest); break;
                case Phase::Ended: h->standard->onTouchesEnded(rest); break;
                case Phase::Cancelled: h->standard->onTouchesCancelled(rest); break;
            }
        }
    }
    --dispatching_;
    compact();
    // cancelAll() has already taken this event's records out of touches_; they are freed here
    // unless an outer delivery still runs.
    if (cancelled()) {
        if (!dispatching_) retired_.clear();
        return;
    }
    // Erased after delivery, so receivers can still look up a finger that is ending.
    if (phase == Phase::Ended || phase == Phase::Cancelled)
        for (Touch* t : event) {
            standardSeen_.erase(t->id);
            touches_.erase(t->id);
        }
}

}  // namespace eng
