/*
 * Runs window-message and command handlers from chained message maps, searching a class's own map
 * before the maps of its bases.
 */
#include "skin/skin_msgmap.h"

bool CSkinMsgMap::Dispatch(CSkinMsgTarget& target, UINT message, WPARAM wParam, LPARAM lParam,
                           LRESULT& result) const {
    // WM_COMMAND is looked up by the whole wParam among commands, and other messages by their
    // number; the first map in the chain that holds the key wins.
    for (const CSkinMsgMap* map = this; map != nullptr; map = map->base_) {
        const auto& table = message == WM_COMMAND ? map->commands_ : map->messages_;
        const UINT key = message == WM_COMMAND ? static_cast<UINT>(wParam) : message;
        if (auto found = table.find(key); found != table.end()) {
            result = found->second(target, wParam, lParam);
            return true;
        }
    }
    return false;
}

LRESULT CSkinMsgTarget::DispatchMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (const CSkinMsgMap* map = GetMessageMap()) {
        map->Dispatch(*this, message, wParam, lParam, result);
    }
    return result;
}
