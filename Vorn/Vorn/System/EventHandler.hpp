#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

namespace vorn {

/// A registry of condition/effect pairs. Once a frame, after the frame's input has been applied,
/// propagate() runs every effect whose condition holds, in the order the pairs were registered.
/// Each registration is held alive by the Connection that connect() hands back.
class EventHandler {
public:
    using Condition = std::function<bool()>; ///< Asked once a frame.
    using Effect = std::function<void()>;    ///< Run in a frame where its condition holds.

    /// One registration.
    struct ConnectedPair {
        /// Takes the next id.
        ConnectedPair(Condition condition, Effect effect);

        std::uint64_t id;    ///< Unique for the whole run, growing with each registration.
        Condition condition; ///< The condition.
        Effect effect;       ///< The effect.

        /// Shared by every handler, so that ids are unique for the whole run.
        static std::uint64_t counter;

        /// @{
        /// Orders by id.
        friend bool operator<(const ConnectedPair& a, const ConnectedPair& b) {
            return a.id < b.id;
        }
        friend bool operator<(const ConnectedPair& a, std::uint64_t id) { return a.id < id; }
        friend bool operator<(std::uint64_t id, const ConnectedPair& b) { return id < b.id; }
        /// @}
    };

    /// Ordered by id, that is by registration; positions stay valid while others come and go.
    using Pairs = std::set<ConnectedPair, std::less<>>;

    /// An owned handle on one registration: destroying it (or disconnect()) withdraws the pair.
    /// It must not outlive the handler it points into.
    class Connection {
    public:
        /// Made by connect().
        Connection(EventHandler& handler, Pairs::iterator position);
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;
        ~Connection();

        /// Withdraws the pair; any later call does nothing.
        void disconnect();
        /// Where the pair stands in the handler.
        Pairs::iterator getIterator() const;

    private:
        EventHandler& handler_;
        Pairs::iterator iterator_;
        bool connected_;
    };

    /// An empty handler.
    EventHandler() = default;
    EventHandler(const EventHandler&) = delete;
    EventHandler& operator=(const EventHandler&) = delete;

    /// Registers the pair, after every pair registered so far.
    std::unique_ptr<Connection> connect(Condition condition, Effect effect);
    /// Called by the connection itself.
    void disconnect(Connection& connection);
    /// Runs each effect whose condition holds now, in registration order, evaluating each pair
    /// at most once. Pairs registered by an effect are reached later in the same walk; pairs
    /// withdrawn before the walk reaches them are skipped.
    void propagate();

private:
    Pairs pairs_;
};

} // namespace vorn
