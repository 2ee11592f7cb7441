#pragma once
// The listener list of a widget (a button's click, a slider's or toggle's new value). Listeners
// run in the order they were added; one added twice runs twice; a listener may remove itself or
// others while the list is being invoked. AddListener's connection removes that one listener,
// also after the widget is gone (it then does nothing); a ScopedConnection removes it when it
// goes out of scope, which suits "bind when enabled, unbind when disabled".
#include "platform/core/Event.h"

#include <cstddef>
#include <functional>
#include <utility>

namespace podium {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    Connection AddListener(Listener listener) { return m_Event.Subscribe(std::move(listener)); }
    static void RemoveListener(Connection& connection) { connection.Disconnect(); }
    void RemoveAllListeners() { m_Event.Clear(); }
    size_t ListenerCount() const { return m_Event.SubscriberCount(); }
    void Invoke(Args... args) const { m_Event.Raise(args...); }

private:
    Event<Args...> m_Event;
};

} // namespace podium
