#pragma once
// One lazily created, process-wide instance of a manager class; it lives until the process ends.

template <class T>
class SingletonTemplate {
public:
    static T* Singleton() {
        if (!mSingleton) mSingleton = new T();
        return mSingleton;
    }

protected:
    SingletonTemplate() = default;

private:
    // Never emptied: the managers outlive every scene. Tests that need a fresh one call Recreate.
    inline static T* mSingleton = nullptr;

public:
    // A fresh instance for a test; the old one is deleted.
    static void Recreate() {
        delete mSingleton;
        mSingleton = nullptr;
    }
};
