// SingtonTemplate<T>: the game's process-wide services (ResourceManager, MusicMannager, Global,
// CrossPlatform, ...). getInstance() makes the object with `new` on its first call and returns
// that object ever after. It is never destroyed, so it can be used during exit, and there is no
// locking: every service is first reached from the main thread.
//
//   class CrossPlatform : public SingtonTemplate<CrossPlatform> { ... };
//   CrossPlatform::getInstance()->getCurrentLanguage();
//
// A T with a private constructor names SingtonTemplate<T> a friend.
#pragma once

template <class T>
class SingtonTemplate {
  public:
    // The one T of the process, created on the first call.
    static T* getInstance() {
        if (!s_instance)
            s_instance = new T();
        return s_instance;
    }

  protected:
    SingtonTemplate() = default;
    ~SingtonTemplate() = default;
    SingtonTemplate(const SingtonTemplate&) = delete;
    SingtonTemplate& operator=(const SingtonTemplate&) = delete;

  private:
    static inline T* s_instance = nullptr;
};
