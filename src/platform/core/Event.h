#pragma once
// Static multicast events. Handlers run synchronously where the event is raised, in the order they
// were added; a handler added twice runs twice. The handler list is copy-on-write, so a handler may
// add or remove handlers (itself included) while the event is being raised: the raise in progress
// keeps the list it started with, except that removed handlers are skipped.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace podium {

class Connection;

namespace detail {
// Type-erased view of an event for connections, so a Connection needs no template argument.
class EventBase {
public:
    virtual ~EventBase() = default;
    virtual void Disconnect(uint64_t id) = 0;
    // Alive as long as the event object: connections to a dead event do nothing.
    std::shared_ptr<EventBase*> m_Self = std::make_shared<EventBase*>(this);
};
} // namespace detail

class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<detail::EventBase*> event, uint64_t id) : m_Event(std::move(event)), m_Id(id) {}
    void Disconnect() {
        if (auto event = m_Event.lock()) (*event)->Disconnect(m_Id);
        m_Event.reset();
        m_Id = 0;
    }
    bool Connected() const { return m_Id != 0 && !m_Event.expired(); }
private:
    std::weak_ptr<detail::EventBase*> m_Event;
    uint64_t m_Id = 0;
};

// Disconnects when destroyed: subscribe in OnEnable, keep one of these, and disabling cleans up.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : m_Connection(std::move(c)) {}
    ScopedConnection(ScopedConnection&& other) noexcept : m_Connection(std::exchange(other.m_Connection, {})) {}
    ScopedConnection& operator=(ScopedConnection&& other) noexcept {
        if (this != &other) {
            m_Connection.Disconnect();
            m_Connection = std::exchange(other.m_Connection, {});
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { m_Connection.Disconnect(); }
    void Disconnect() { m_Connection.Disconnect(); }
    bool Connected() const { return m_Connection.Connected(); }
private:
    Connection m_Connection;
};

template <class... Args>
class Event final : public detail::EventBase {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard("keep the connection to unsubscribe")]] Connection Subscribe(Handler handler) {
        auto entry = std::make_shared<Entry>(Entry{++m_NextId, std::move(handler), true});
        auto list = std::make_shared<List>(*m_Handlers);
        list->push_back(entry);
        m_Handlers = std::move(list);
        return Connection(m_Self, entry->Id);
    }

    void Disconnect(uint64_t id) override {
        auto list = std::make_shared<List>();
        list->reserve(m_Handlers->size());
        for (const auto& entry : *m_Handlers) {
            if (entry->Id == id) entry->Alive = false;
            else list->push_back(entry);
        }
        m_Handlers = std::move(list);
    }

    void Raise(Args... args) const {
        const std::shared_ptr<const List> snapshot = m_Handlers;
        for (const auto& entry : *snapshot)
            if (entry->Alive) entry->Callback(args...);
    }

    size_t SubscriberCount() const { return m_Handlers->size(); }
    void Clear() {
        for (const auto& entry : *m_Handlers) entry->Alive = false;
        m_Handlers = std::make_shared<List>();
    }

private:
    struct Entry {
        uint64_t Id;
        Handler Callback;
        bool Alive;
    };
    using List = std::vector<std::shared_ptr<Entry>>;
    std::shared_ptr<const List> m_Handlers = std::make_shared<List>();
    uint64_t m_NextId = 0;
};

} // namespace podium
