// Full screen as a person uses it, through Qt's event path on the real main window: entered by
// Alt+Enter, by the toolbar button and by View > Full Screen, left by Alt+Enter or the context
// menu's Window Mode, three round trips each. The window comes back to exactly its old
// placement, no menu opens by itself, and the accelerators act afterwards. Alt alone opens
// the menu bar as in any Qt application; Alt with a key never does.
#include "ShownAppSupport.h"

#include "app/FftDlg.h"
#include "app/KelvaneView.h"
#include "app/SidePanel.h"
#include "engine/KelvaneDoc.h"

#include <QComboBox>
#include <QKeySequence>
#include <QMenuBar>

#include <optional>
#include <utility>

using namespace apptest;

namespace {

class FullScreenRoads : public ShownApp {
protected:
    void SetUp() override {
        Start();
        // Somewhere other than the centre, so that an offset shows.
        window->move(137, 91);
        QApplication::processEvents();
        placed = window->geometry();
        framed = window->frameGeometry();
    }
    // Leaves full screen and checks what the person gets back.
    void ExpectBackInPlace(const char* road, int round) {
        ASSERT_FALSE(view->IsFrameFullScreen()) << road << " round " << round;
        EXPECT_FALSE(window->isFullScreen()) << road << " round " << round;
        EXPECT_EQ(window->geometry(), placed) << road << " round " << round;
        EXPECT_EQ(window->frameGeometry(), framed) << road << " round " << round;
        EXPECT_TRUE(Bar()->isVisible()) << road << " round " << round;
        EXPECT_FALSE(MenuActive()) << road << " round " << round;
    }
    void ExpectFullScreen(const char* road, int round) {
        ASSERT_TRUE(view->IsFrameFullScreen()) << road << " round " << round;
        EXPECT_EQ(window->geometry(), window->screen()->geometry()) << road << " round " << round;
        EXPECT_FALSE(Bar()->isVisible()) << road << " round " << round;
        EXPECT_FALSE(MenuActive()) << road << " round " << round;
    }
    // Space stops and Enter starts, as typed into the main window.
    void ExpectAcceleratorsAct() {
        ASSERT_EQ(doc->m_bRunning, 1);
        Key(Qt::Key_Space);
        EXPECT_EQ(doc->m_bRunning, 0);
        Key(Qt::Key_Return);
        EXPECT_EQ(doc->m_bRunning, 1);
        const int ch2 = doc->m_ch2.IsOn();
        Key(Qt::Key_2, Qt::ControlModifier);
        EXPECT_NE(doc->m_ch2.IsOn(), ch2);
        Key(Qt::Key_2, Qt::ControlModifier);
        EXPECT_EQ(doc->m_ch2.IsOn(), ch2);
    }
    QRect placed;
    QRect framed;
};

TEST_F(FullScreenRoads, AltEnterThereAndBackThreeTimes) {
    for (int round = 0; round < 3; ++round) {
        AltChord(Qt::Key_Return);
        ExpectFullScreen("Alt+Enter", round);
        AltChord(Qt::Key_Return);
        ExpectBackInPlace("Alt+Enter", round);
    }
    ExpectAcceleratorsAct();
}

TEST_F(FullScreenRoads, ToolbarButtonThereAltEnterBackThreeTimes) {
    for (int round = 0; round < 3; ++round) {
        ClickToolbarButton(ID_VIEW_FULL_SCREEN);
        ExpectFullScreen("toolbar", round);
        AltChord(Qt::Key_Return);
        ExpectBackInPlace("toolbar", round);
    }
    ExpectAcceleratorsAct();
}

TEST_F(FullScreenRoads, ViewMenuThereWindowModeOrAltEnterBackThreeTimes) {
    for (int round = 0; round < 3; ++round) {
        ClickMenuItem("View", "Full Screen");
        ExpectFullScreen("View > Full Screen", round);
        if (round == 1) {
            // The context menu of the full screen: Window Mode.
            PopupWatcher choose([](QMenu* menu) {
                for (QAction* a : menu->actions())
                    if (a->text() == "Window Mode")
                        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                                          menu->actionGeometry(a).center());
                if (menu->isVisible()) // no such item: the failure shows below, the test goes on
                    menu->close();
            });
            QWidget* panel = view->ScreenPanel().GetWidget();
            QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier,
                              panel->mapTo(window, panel->rect().center()));
            ProcessEventsFor(20);
            EXPECT_TRUE(choose.done);
        } else {
            AltChord(Qt::Key_Return);
        }
        ExpectBackInPlace("View > Full Screen", round);
    }
    ExpectAcceleratorsAct();
}

TEST_F(FullScreenRoads, TheReportedSequenceOpensNoMenuAndLeavesTheKeysWorking) {
    // Click the screen, Space, Enter, Ctrl+1 twice, Alt+Enter six times, View > Down > Return
    // (the side bar goes), click the screen, Alt+Enter twice.
    QWidget* panel = view->ScreenPanel().GetWidget();
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, panel->rect().center());
    Key(Qt::Key_Space);
    EXPECT_EQ(doc->m_bRunning, 0);
    Key(Qt::Key_Return);
    EXPECT_EQ(doc->m_bRunning, 1);
    Key(Qt::Key_1, Qt::ControlModifier);
    Key(Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(doc->m_ch1.IsOn(), 1);
    for (int i = 0; i < 6; ++i) {
        AltChord(Qt::Key_Return);
        EXPECT_EQ(view->IsFrameFullScreen(), i % 2 == 0) << i;
        EXPECT_FALSE(MenuActive()) << i;
    }
    ExpectBackInPlace("Alt+Enter", 6);
    QAction* viewMenu = Bar()->actions().at(1);
    QTest::mouseClick(Bar(), Qt::LeftButton, Qt::NoModifier, Bar()->actionGeometry(viewMenu).center());
    ASSERT_NE(OpenMenu(), nullptr);
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(view->m_bSidebarVisible, 0);
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, panel->rect().center());
    AltChord(Qt::Key_Return);
    ExpectFullScreen("Alt+Enter", 7);
    AltChord(Qt::Key_Return);
    ExpectBackInPlace("Alt+Enter", 8);
    EXPECT_EQ(view->m_bSidebarVisible, 0);
    ExpectAcceleratorsAct();
    Key(Qt::Key_F2); // a function key reaches its command too: the FFT panel opens
    bool fftShown = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        fftShown |= w->isVisible() && dynamic_cast<CFftDlg*>(CWnd::FromWidget(w)) != nullptr;
    EXPECT_TRUE(fftShown);
}

TEST_F(FullScreenRoads, TheKeyboardComesBackToTheControlThatHadIt) {
    QComboBox* timeDiv = nullptr;
    for (QComboBox* combo : view->GetSidePanel()->GetWidget()->findChildren<QComboBox*>())
        if (combo->property("kv_id").toInt() == IDC_TIMEDIV)
            timeDiv = combo;
    ASSERT_NE(timeDiv, nullptr);
    timeDiv->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), timeDiv);
    AltChord(Qt::Key_Return);
    ExpectFullScreen("Alt+Enter", 0);
    // The side bar is gone: the keyboard is the view's, and Space stops.
    EXPECT_EQ(QApplication::focusWidget(), view->GetWidget());
    Key(Qt::Key_Space);
    EXPECT_EQ(doc->m_bRunning, 0);
    Key(Qt::Key_Return);
    AltChord(Qt::Key_Return);
    ExpectBackInPlace("Alt+Enter", 0);
    EXPECT_EQ(QApplication::focusWidget(), timeDiv);
    const int index = doc->m_settings.GetTimeBaseIndex();
    Key(Qt::Key_Down);
    EXPECT_EQ(doc->m_settings.GetTimeBaseIndex(), index + 1);
}

TEST_F(FullScreenRoads, AltAloneOpensTheMenuBarAndAltWithAKeyNever) {
    AltTap();
    EXPECT_EQ(QApplication::focusWidget(), Bar());
    ASSERT_NE(Bar()->activeAction(), nullptr);
    EXPECT_EQ(Title(Bar()->activeAction()).remove('&'), "File");
    EXPECT_EQ(OpenMenu(), nullptr); // highlighted, not yet open
    Key(Qt::Key_Down);
    ASSERT_NE(OpenMenu(), nullptr);
    EXPECT_EQ(OpenMenu()->title().remove('&'), "File");
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(MenuActive());
    // The keyboard is back with the view: Space stops.
    EXPECT_EQ(QApplication::focusWidget(), view->GetWidget());
    Key(Qt::Key_Space);
    EXPECT_EQ(doc->m_bRunning, 0);
    Key(Qt::Key_Return);

    // Alt+Enter, Alt+1 and Alt+F2 are chords: no menu is selected, none opens.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_1, Qt::Key_F2}) {
        const bool full = view->IsFrameFullScreen();
        AltChord(key);
        EXPECT_FALSE(MenuActive()) << key;
        EXPECT_EQ(view->IsFrameFullScreen(), key == Qt::Key_Return ? !full : full) << key;
        Key(Qt::Key_Down);
        EXPECT_EQ(OpenMenu(), nullptr) << key;
    }
    AltChord(Qt::Key_Return);
    ASSERT_FALSE(view->IsFrameFullScreen());

    // A bar that keeps the focus after its keyboard mode (as Qt leaves it when nothing had the
    // keyboard before the mode began) has no say over the keys: Space stops, Enter starts.
    Bar()->setFocus(Qt::MenuBarFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), Bar());
    ASSERT_EQ(Bar()->activeAction(), nullptr);
    Key(Qt::Key_Space);
    EXPECT_EQ(doc->m_bRunning, 0);
    Key(Qt::Key_Return);
    EXPECT_EQ(doc->m_bRunning, 1);
    EXPECT_EQ(OpenMenu(), nullptr);

    // Alt alone again still opens the bar.
    AltTap();
    ASSERT_NE(Bar()->activeAction(), nullptr);
    AltTap(); // a second Alt leaves the bar
    EXPECT_FALSE(MenuActive());
}

} // namespace

namespace {

// What the view's context menu showed: its items and where it opened.
struct ContextMenuSeen {
    QStringList items;
    QPoint at;
    QPoint viewCorner; // the view's client top-left corner on the screen as the menu opened
};

class ContextMenuKeys : public ShownApp {
protected:
    void SetUp() override { Start(); }
    // Sends `key` (with `modifiers`) to the top-level window that holds the screen panel and
    // returns the context menu that opened, if one did.
    std::optional<ContextMenuSeen> Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        std::optional<ContextMenuSeen> seen;
        PopupWatcher watch([&](QMenu* menu) {
            ContextMenuSeen s;
            for (QAction* a : menu->actions())
                s.items << a->text();
            s.at = menu->geometry().topLeft();
            s.viewCorner = view->GetWidget()->mapToGlobal(QPoint(0, 0));
            seen = s;
            menu->close();
        });
        // The keys ask the window with the keyboard: the view, once a closed menu gave it back.
        QWidget* top = view->GetWidget()->window();
        EXPECT_TRUE(QTest::qWaitFor([this, top] { return top->focusWidget() == view->GetWidget(); }));
        QTest::keyClick(view->ScreenPanel().GetWidget()->window()->windowHandle(), key, modifiers);
        ProcessEventsFor(30);
        return seen;
    }
    std::optional<ContextMenuSeen> RightClick() {
        std::optional<ContextMenuSeen> seen;
        PopupWatcher watch([&](QMenu* menu) {
            seen = ContextMenuSeen{{}, menu->geometry().topLeft(), QPoint()};
            for (QAction* a : menu->actions())
                seen->items << a->text();
            menu->close();
        });
        QWidget* panel = view->ScreenPanel().GetWidget();
        QTest::mouseClick(panel->window()->windowHandle(), Qt::RightButton, Qt::NoModifier,
                          panel->mapTo(panel->window(), panel->rect().center()));
        ProcessEventsFor(30);
        return seen;
    }
};

TEST_F(ContextMenuKeys, MenuKeyAndShiftF10OpenTheRightClickMenuNearTheViewsCornerInFullScreen) {
    view->OnFullScreenToggle();
    ASSERT_TRUE(view->IsFrameFullScreen());
    QWidget* viewWidget = view->GetWidget();
    const std::optional<ContextMenuSeen> clicked = RightClick();
    ASSERT_TRUE(clicked.has_value());
    ASSERT_EQ(clicked->items.value(0), "Window Mode");
    for (auto [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers(Qt::NoModifier)},
                                  std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
        const std::optional<ContextMenuSeen> seen = Press(key, modifiers);
        ASSERT_TRUE(seen.has_value());
        EXPECT_EQ(seen->items, clicked->items);
        EXPECT_EQ(seen->at, seen->viewCorner + QPoint(5, 5));
        EXPECT_EQ(seen->viewCorner, viewWidget->mapToGlobal(QPoint(0, 0)));
        EXPECT_EQ(OpenMenu(), nullptr);
        EXPECT_FALSE(MenuActive()); // Shift+F10 is not F10: the menu bar stays out of it
        EXPECT_TRUE(view->IsFrameFullScreen());
    }
    // F10 alone is still the menu bar's.
    view->OnFullScreenToggle();
    ASSERT_FALSE(view->IsFrameFullScreen());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window; }));
    Key(Qt::Key_F10);
    ASSERT_NE(OpenMenu(), nullptr);
    EXPECT_EQ(OpenMenu()->title(), "File");
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
}

// Full screen entered from the menu while a side-panel list or the menu bar had the keyboard (a
// menu left with Escape, then another window closed): both are hidden in full screen, and the
// keys reach the view without a click first.
TEST_F(ContextMenuKeys, InFullScreenTheKeysWorkAtOnceWhateverHadTheKeyboardBefore) {
    QComboBox* list = nullptr;
    for (QComboBox* c : window->findChildren<QComboBox*>())
        if (c->isVisible() && c->isEnabled()) {
            list = c;
            break;
        }
    ASSERT_NE(list, nullptr);
    for (bool menuBar : {false, true}) {
        SCOPED_TRACE(menuBar ? "menu bar" : "list");
        // The frame makes its menu bar afresh each time it leaves full screen.
        QWidget* before = menuBar ? static_cast<QWidget*>(window->findChild<QMenuBar*>()) : list;
        ASSERT_NE(before, nullptr);
        before->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this, before] { return window->focusWidget() == before; }));
        view->ExecuteCommand(ID_FULL_SCREEN_TOGGLE);
        ASSERT_TRUE(view->IsFrameFullScreen());
        ProcessEventsFor(100); // the frame takes the whole screen
        EXPECT_EQ(window->focusWidget(), view->GetWidget());
        const std::optional<ContextMenuSeen> seen = Press(Qt::Key_Menu, Qt::NoModifier);
        ASSERT_TRUE(seen.has_value());
        EXPECT_EQ(seen->items.value(0), "Window Mode");
        EXPECT_EQ(seen->at, seen->viewCorner + QPoint(5, 5));
        view->ExecuteCommand(ID_FULL_SCREEN_TOGGLE);
        ASSERT_FALSE(view->IsFrameFullScreen());
        ProcessEventsFor(100);
    }
}

TEST_F(ContextMenuKeys, InAWindowTheKeysDoWhatARightClickDoesAndOpenNoMenu) {
    ASSERT_FALSE(view->IsFrameFullScreen());
    // With the zoom-in tool (stopped) a right-click, and so each key, steps the time base once.
    view->RunStop();
    view->ExecuteCommand(ID_ZOOM_IN);
    ASSERT_EQ(doc->m_bZoomIn, 1);
    const int start = doc->m_settings.GetTimeBaseIndex();
    EXPECT_FALSE(Press(Qt::Key_Menu, Qt::NoModifier).has_value());
    EXPECT_EQ(doc->m_settings.GetTimeBaseIndex(), start + 1);
    EXPECT_FALSE(Press(Qt::Key_F10, Qt::ShiftModifier).has_value());
    EXPECT_EQ(doc->m_settings.GetTimeBaseIndex(), start + 2);
    EXPECT_FALSE(RightClick().has_value());
    EXPECT_EQ(doc->m_settings.GetTimeBaseIndex(), start + 3);
    EXPECT_FALSE(MenuActive());
}

} // namespace
