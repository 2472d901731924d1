// The base vocabulary of the class library: the object that sends an event,
// the event that a control raises when it is used, and the error type that
// handlers raise. Texts crossing the library's surface are UTF-8 std::string.
#pragma once

#include <QObject>

#include <functional>
#include <stdexcept>
#include <string>

using TObject = QObject;

// An event handler bound to its owner, as a form binds a control's click to
// one of its own member functions.
class TNotifyEvent {
public:
    TNotifyEvent() = default;
    template <class TOwner>
    TNotifyEvent(TOwner* owner, void (TOwner::*method)(TObject* sender))
        : Call([owner, method](TObject* sender) { (owner->*method)(sender); })
    {
    }
    template <class TCallable>
        requires std::is_invocable_v<TCallable, TObject*>
    TNotifyEvent(TCallable callable) : Call(std::move(callable))
    {
    }

    explicit operator bool() const { return static_cast<bool>(Call); }
    void operator()(TObject* sender) const { Call(sender); }

private:
    std::function<void(TObject*)> Call;
};

// The error that event handlers raise; any std::exception is treated alike.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
