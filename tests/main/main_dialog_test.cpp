/*
 * Builds the main dialog on a WindowRig's parts, shows it modally and saves a screenshot of it. It
 * then checks that the view tree holds every id the controller looks up, each as the control class
 * the controller needs. The callback queued before DoModal is what grabs the window and ends the
 * dialog, so DoModal returns IDOK only if that callback ran. The child lookups run after DoModal
 * has returned.
 */
#include "main/main_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "skin/skin_app.h"
#include "skin/skin_controls.h"
#include "skin/skin_listview.h"
#include "skin/skin_resources.h"
#include "skin/skin_testing.h"
#include "skin/skin_webview.h"
#include "skin_app_test.h"
#include "window_rig.h"

namespace {

using session_test::WindowRig;

using MainDialogTest = session_test::SkinAppTest;

// Every view the main controller addresses, in both layouts, of the kind it needs.
TEST_F(MainDialogTest, LayoutCarriesEveryViewOfTheControllerAndCanBeSeen) {
    const std::filesystem::path shot = TERVANE_BINARY_DIR "main-window.png";
    // Deleting any earlier screenshot first means the final exists check can only pass if this run
    // wrote the file.
    std::filesystem::remove(shot);
    WindowRig rig;
    CMainDialog dialog(rig.Parts());
    // The 50 delay makes the callback run inside the modal loop that DoModal starts below. Ending
    // the dialog there is what lets DoModal return at all.
    SkinUI::Testing::RunOnUiThread(
        [&] {
            EXPECT_TRUE(SkinUI::Testing::GrabWindow(dialog.GetHWND(), shot.wstring()));
            dialog.EndDialog(IDOK);
        },
        50);
    ASSERT_EQ(dialog.DoModal(), IDOK);

    // Id 100 must be found as a CSkinPageView, while ids 101 through 108 (eight ids) only have to
    // exist, whatever their class.
    ASSERT_NE(dialog.GetChild<CSkinPageView>(100), nullptr);
    for (UINT page = 101; page <= 108; ++page) {
        EXPECT_NE(dialog.GetChildById(page), nullptr) << page;
    }
    // These ids are checked only for presence; their class is not asserted.
    const UINT plain[] = {100030, 100080, 200003, 100040, 200004, 100090, 200005, 100091, 100094,
                          200055, 100003, 200013, 100004, 200023, 100020, 100021, 100023, 100024,
                          120211, 120603, 120101, 120300, 120103, 120104, 120105, 120106, 120200,
                          120201, 120102, 200112, 200113, 100031, 100032, 100033, 100034};
    for (UINT id : plain) {
        EXPECT_NE(dialog.GetChildById(id), nullptr) << id;
    }
    // Each loop from here asks GetChild for one specific class and streams the id on failure, so a
    // failing check names the id that was not found as that class.
    for (UINT id : {100013u, 100014u, 100015u, 100016u, 200123u, 200124u, 200125u, 200126u}) {
        EXPECT_NE(dialog.GetChild<CSkinRadioButton>(id), nullptr) << id;
    }
    for (UINT id : {100043u, 100044u, 100045u, 100046u, 100047u, 200124u, 200224u, 200324u, 200424u,
                    200524u, 100060u, 200044u}) {
        EXPECT_NE(dialog.GetChild<CSkinProgress>(id), nullptr) << id;
    }
    for (UINT id : {100093u, 200045u, 100092u, 200035u, 120401u, 120402u}) {
        EXPECT_NE(dialog.GetChild<CSkinHyperlink>(id), nullptr) << id;
    }
    for (UINT id : {100070u, 200042u, 200054u, 200043u, 120504u, 120505u, 120506u, 120507u, 120508u,
                    120509u}) {
        EXPECT_NE(dialog.GetChild<CSkinButton>(id), nullptr) << id;
    }
    for (UINT id : {200001u, 200002u}) {
        EXPECT_NE(dialog.GetChild<CSkinListView>(id), nullptr) << id;
    }
    for (UINT id : {3001u, 7001u}) {
        EXPECT_NE(dialog.GetChild<CSkinWebView>(id), nullptr) << id;
    }
    EXPECT_TRUE(std::filesystem::exists(shot));
}

}  // namespace
