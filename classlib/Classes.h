// The base vocabulary of the class library: the object that sends an event,
// the component that a form owns, the event that a control raises when it is
// used, and the error type that handlers raise. Texts crossing the library's
// surface are UTF-8 std::string.
//
// Every class of the library keeps its window-system state behind a private
// implementation (its TImpl), defined by the back end in use; this interface
// names no type of any window system.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

// The back end's one way to the TImpl behind a class of the library. Each
// class keeps its TImpl private and names this struct its friend; only the
// back end's own header defines it, so the program's code cannot reach the
// window system's state.
struct TBackEndAccess;

class TObject {
public:
    TObject() = default;
    virtual ~TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
};

// A component made with an owner belongs to it: the owner destroys what it
// owns, the last made first, when it is destroyed itself.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

protected:
    // Destroys the owned components now; an owner whose own window must
    // outlive its controls' windows calls this first in its destructor.
    void DestroyComponents();

private:
    std::vector<TComponent*> Components;
};

// An event handler bound to its owner, as a form binds a control's click to
// one of its own member functions.
class TNotifyEvent {
public:
    TNotifyEvent() = default;
    template <class TOwner>
    TNotifyEvent(TOwner* owner, void (TOwner::*method)(TObject* sender))
        : Call([owner, method](TObject* sender) { (owner->*method)(sender); }) {}
    template <class TCallable>
    requires std::is_invocable_v<TCallable, TObject*> TNotifyEvent(TCallable callable) : Call(std::move(callable)) {}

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
