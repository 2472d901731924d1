// How a back end reaches the TImpl behind each class of the interface: this
// struct is the classes' one friend (see Classes.h). Only the back ends
// include this header; the program's code cannot reach a TImpl.
#pragma once

struct TBackEndAccess {
    template <class TClass>
    static typename TClass::TImpl& Impl(const TClass& object) {
        return *object.Handle;
    }
};

template <class TClass>
typename TClass::TImpl& ImplOf(const TClass& object) {
    return TBackEndAccess::Impl(object);
}
