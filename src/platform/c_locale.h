#pragma once
// The C locale for the calling thread while an object of this class lives: numbers formatted
// meanwhile get "." as their decimal point and no digit grouping, whatever locale the user
// (or the UI toolkit, which applies the user's locale to the whole process) has chosen.

namespace platform {

class ScopedCLocale {
public:
    ScopedCLocale();
    ~ScopedCLocale();
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    void* previous_;
};

}  // namespace platform
