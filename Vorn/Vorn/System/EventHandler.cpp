/*
 * Connecting stores a pair in an ordered set and hands back a Connection holding its iterator;
 * destroying that Connection leads back to the handler, which erases through the iterator.
 * Propagation advances by id, so effects can change the set.
 */
#include <Vorn/System/EventHandler.hpp>

#include <utility>

namespace vorn {

std::uint64_t EventHandler::ConnectedPair::counter = 0;

EventHandler::ConnectedPair::ConnectedPair(Condition condition_, Effect effect_)
    : id(counter++), condition(std::move(condition_)), effect(std::move(effect_)) {}

EventHandler::Connection::Connection(EventHandler& handler, Pairs::iterator position)
    : handler_(handler), iterator_(position), connected_(true) {}

EventHandler::Connection::~Connection() { disconnect(); }

void EventHandler::Connection::disconnect() {
    if (connected_) {
        // Cleared before the erase, so that the destructor, running after an explicit call, does
        // not erase through a spent iterator.
        connected_ = false;
        handler_.disconnect(*this);
    }
}

EventHandler::Pairs::iterator EventHandler::Connection::getIterator() const { return iterator_; }

std::unique_ptr<EventHandler::Connection> EventHandler::connect(Condition condition,
                                                                Effect effect) {
    const auto position = pairs_.emplace(std::move(condition), std::move(effect)).first;
    return std::make_unique<Connection>(*this, position);
}

void EventHandler::disconnect(Connection& connection) { pairs_.erase(connection.getIterator()); }

void EventHandler::propagate() {
    auto pair = pairs_.begin();
    while (pair != pairs_.end()) {
        // With ids 3, 5 and 8, if the effect of 5 withdraws 8 and adds 9, upper_bound(5) finds 9.
        const std::uint64_t id = pair->id;
        if (pair->condition()) {
            pair->effect();
        }
        // Found again by id: an effect may add or withdraw pairs, so the walk does not lean on
        // the position it stood on.
        pair = pairs_.upper_bound(id);
    }
}

} // namespace vorn
