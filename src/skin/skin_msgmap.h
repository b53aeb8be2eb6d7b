#pragma once
// Message maps: which handler runs for a command id or a window message. A class builds its
// map once and chains it to its base class's map, so handlers of the derived class win.

#include <functional>
#include <map>

#include "skin/skin_types.h"

class CSkinMsgTarget;

class CSkinMsgMap {
public:
    using Handler = std::function<LRESULT(CSkinMsgTarget& target, WPARAM, LPARAM)>;

    explicit CSkinMsgMap(const CSkinMsgMap* base = nullptr) : base_(base) {}

    // Commands arrive as WM_COMMAND with the view id in wParam and the view in lParam.
    void AddCommandHandle(UINT id, Handler handler) { commands_[id] = std::move(handler); }
    void AddHandle(UINT message, Handler handler) { messages_[message] = std::move(handler); }

    template <class T>
    void AddCommandHandle(UINT id, LRESULT (T::*member)(WPARAM, LPARAM)) {
        AddCommandHandle(id, Bind(member));
    }
    template <class T>
    void AddHandle(UINT message, LRESULT (T::*member)(WPARAM, LPARAM)) {
        AddHandle(message, Bind(member));
    }

    // True when a handler ran; its result is stored in result.
    bool Dispatch(CSkinMsgTarget& target, UINT message, WPARAM wParam, LPARAM lParam,
                  LRESULT& result) const;

private:
    template <class T>
    static Handler Bind(LRESULT (T::*member)(WPARAM, LPARAM)) {
        return [member](CSkinMsgTarget& target, WPARAM w, LPARAM l) {
            return (static_cast<T&>(target).*member)(w, l);
        };
    }

    const CSkinMsgMap* base_;
    std::map<UINT, Handler> commands_;
    std::map<UINT, Handler> messages_;
};

// Anything that owns a message map: windows and views.
class CSkinMsgTarget {
public:
    virtual ~CSkinMsgTarget() = default;
    virtual const CSkinMsgMap* GetMessageMap() const { return nullptr; }
    // Runs the handler of the message map; 0 when there is none.
    LRESULT DispatchMessage(UINT message, WPARAM wParam, LPARAM lParam);
};
