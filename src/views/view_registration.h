#pragma once
// Makes the client's own view classes known to the skin's view factory, so that layouts
// naming them get them. The client's start calls it before any window is made: registration
// objects of a static library would be dropped by the linker when nothing refers to them.

// COnyKeyButton, CSkinProgressEx, CProgView, CScoreView, CWebBrowser.
void RegisterCustomViews();
