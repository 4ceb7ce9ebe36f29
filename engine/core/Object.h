#pragma once
// The base of everything that lives in the scene, and the weak handle game code keeps to it.
#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return id_; }

private:
    template <class T>
    friend class Ref;
    std::shared_ptr<int> life_;
    int id_;
};

// A handle that reads as null once its object has been destroyed. Keep these, not raw pointers,
// for anything that may outlive the frame.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (object) life_ = static_cast<const Object*>(object)->life_;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<int> life_;
};

template <class T>
bool IsAlive(const Ref<T>& ref) {
    return static_cast<bool>(ref);
}

}  // namespace engine
