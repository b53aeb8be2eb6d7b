#pragma once
// A catalogue as the service's simulator answers ServerList, and helpers to drive list rows.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nodes/node_catalogue.h"
#include "nodes/views/node_rows.h"
#include "support/service_sim.h"

namespace views_test {

// Groups: "de" (Berlin, bridgeable; a node without a name, 95 % loaded), an "all" group without
// a code, "qq" (a code without a flag; its node's own code is "zz9"), "jp" (Tokyo bridgeable,
// Osaka not); private nodes with 2 hours, 45 days and no time left. The service knows delays
// for two bridges.
inline constexpr char kCatalogueSimState[] =
    R"(<account name="alice" password="secret1" session="S-42" version="2.9"/>
       <serverlist>
         <list><server type="overseas" name="Deutschland" code="de">
           <node ip="127.0.0.11" name="Berlin" comment="Fast lane" load="12" bridgeable="1"
                 pingPort="7011"/>
           <node ip="127.0.0.12" name="" load="95"/>
         </server></list>
         <list><server type="all" name="Everything" code="">
           <node ip="127.0.0.13" name="Anywhere" load="40"/>
         </server></list>
         <list><server type="overseas" name="Atlantis" code="qq">
           <node ip="127.0.0.14" name="Lost" code="zz9" bridgeable="1" load="50"/>
         </server></list>
         <list><server type="overseas" name="Japan" code="jp">
           <node ip="127.0.0.15" name="Tokyo" bridgeable="1" load="30"/>
           <node ip="127.0.0.16" name="Osaka" load="30"/>
         </server></list>
         <list><server type="private" name="Mine" code="nl">
           <node ip="127.0.0.21" name="Own hours" comment="mine" expire="7200"/>
           <node ip="127.0.0.22" name="Own days" expire="3888000"/>
           <node ip="127.0.0.23" name="Own past" expire="-60"/>
         </server></list>
       </serverlist>
       <bridge host="127.0.0.15" delay="40"/>
       <bridge host="127.0.0.14" delay="700"/>)";

// Points the client at the simulator and loads the catalogue through ServerList; null when
// the answer did not come or did not parse.
std::shared_ptr<NodeCatalogue> LoadCatalogue(const test_support::ServiceSim& sim);

// A catalogue of one group of `count` nodes ("127.1.x.y").
std::shared_ptr<NodeCatalogue> LargeCatalogue(int count);

// The rows of a list, in order (view-tree lock taken inside).
std::vector<CNodeListRow*> Rows(const CSkinListView& list);
std::wstring ChildText(const CSkinView& row, UINT id);
std::wstring ChildColour(const CSkinView& row, UINT id);
// Clicks a row as the mouse would (UI thread).
void ClickRow(CSkinListView& list, CNodeListRow& row);

// Runs `then` on the UI thread once `ready` holds (checked every 20 ms, at most timeoutMs;
// then `then` runs anyway and the test fails).
void WhenReady(std::function<bool()> ready, std::function<void()> then, int timeoutMs = 10000);

// Tests that share one simulator serving kCatalogueSimState; each starts from the simulator's
// first state and the catalogue it has just loaded from it.
class CatalogueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sim_ = std::make_unique<test_support::ServiceSim>(
            test_support::ServiceSim::HttpListener("web"), kCatalogueSimState);
    }
    static void TearDownTestSuite() { sim_.reset(); }
    void SetUp() override {
        ASSERT_TRUE(sim_->Running()) << sim_->Error();
        ASSERT_TRUE(sim_->Reset());
        catalogue_ = LoadCatalogue(*sim_);
        ASSERT_NE(catalogue_, nullptr);
    }

    static inline std::unique_ptr<test_support::ServiceSim> sim_;
    std::shared_ptr<NodeCatalogue> catalogue_;
};

}  // namespace views_test
