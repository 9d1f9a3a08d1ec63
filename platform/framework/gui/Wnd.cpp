/*
 * Implements a Win32-style CWnd window object on top of Qt widgets. Each CWnd keeps its widget,
 * ownership flag, timers, temporary item wrappers, handler tables and menu presenter in an Impl,
 * and stamps the widget with a property holding its own address and one holding its control ID, so
 * FromWidget, GetDlgItem and GetFocus can get back from a widget to its object. The kv::bridge
 * functions take a widget and a Qt event, look up the CWnd and call its virtual On* handlers,
 * turning keys, buttons and modifiers into virtual-key codes and MK_ flags. Create runs
 * PreCreateWindow, builds and attaches the widget, then OnCreate; DestroyWindow and the destructor
 * detach and release it. A global capture pointer and a registry of live objects are shared by
 * every instance.
 */
#include "framework/Wnd.h"

#include "Bridge.h"
#include "MenuPresenter.h"
#include "PaintSurface.h"
#include "WidgetAccess.h"
#include "WndImpl.h"
#include "framework/DC.h"
#include "framework/FrameWnd.h"
#include "framework/Menu.h"
#include "framework/View.h"
#include "framework/WinApp.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVariant>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

namespace {

// Dynamic property that holds the CWnd address as a quintptr; clearing it is what detaches a
// widget, since FromWidget then returns null.
const char* const kWndProperty = "kv_cwnd";
// Control ID property, written by AttachWidget and read by FindChildById, SubclassWindow and
// GetFocus.
const char* const kIdProperty = "kv_id";
// The single object holding the mouse grab across all windows; SetCapture replaces it, while
// ReleaseCapture, DestroyWindow and the destructor clear it.
CWnd* g_capture = nullptr;

// Every CWnd object that exists, for IsWindow.
std::unordered_set<const CWnd*>& LiveWindows() {
    // A function-local static, so it is built on first use even by a CWnd constructed during
    // static initialisation; it holds bare addresses that are only compared, never followed, until
    // IsWindow finds one present.
    static std::unordered_set<const CWnd*> windows;
    return windows;
}

// Commands that no update handler has disabled.
class ProbeCmdUI : public CCmdUI {};

// Searches every descendant, not only direct children, and returns the first whose ID matches. The
// ok test matters for nID 0: a widget without the property converts to 0 with ok false and is not
// taken.
QWidget* FindChildById(const QWidget* parent, int nID) {
    if (!parent)
        return nullptr;
    for (QWidget* child : parent->findChildren<QWidget*>()) {
        bool ok = false;
        if (child->property(kIdProperty).toInt(&ok) == nID && ok)
            return child;
    }
    return nullptr;
}

// A control that hides while it holds the keyboard would hand it to whichever control comes
// next, or to nothing at all; inside a frame window the keyboard goes to the frame's view, as
// a frame gives its view the focus.
void KeepFocusInFrame(QWidget* hiding) {
    QWidget* focus = QApplication::focusWidget();
    // Nothing to do for a top-level window, or when the keyboard is held outside the subtree that
    // is hiding.
    if (hiding->isWindow() || !focus || !(focus == hiding || hiding->isAncestorOf(focus)))
        return;
    auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromWidget(hiding->window()));
    CView* view = frame ? frame->GetActiveView() : nullptr;
    QWidget* viewWidget = view ? view->GetWidget() : nullptr;
    // The view must lie outside the hiding subtree, otherwise the focus would land on something
    // that is about to disappear.
    if (viewWidget && viewWidget != hiding && !hiding->isAncestorOf(viewWidget))
        viewWidget->setFocus(Qt::OtherFocusReason);
}

} // namespace

CWnd::Impl::~Impl() = default;

// ---------------------------------------------------------------------------------------------
// Event bridge

namespace kv::bridge {

// Letters and digits map to their uppercase character codes, e.g. Qt::Key_C is Key_A + 2, giving
// 'A' + 2 = 'C'; F1 to F12 are offsets from VK_F1. Any other key gives 0, which Dispatch passes on
// without calling a handler.
unsigned VirtualKey(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<unsigned>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<unsigned>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return VK_F1 + static_cast<unsigned>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Tab:
        return VK_TAB;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    default:
        return 0;
    }
}

bool IsContextMenuKey(int key, Qt::KeyboardModifiers modifiers) {
    // The keypad modifier is masked off so that it never counts as a held key.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    if (key == Qt::Key_Menu)
        return held == Qt::NoModifier || held == Qt::ShiftModifier;
    // Shift+F10 needs Shift alone: Ctrl+Shift+F10 does not match, while the Menu key also accepts
    // Shift.
    return key == Qt::Key_F10 && held == Qt::ShiftModifier;
}

// Reports the buttons held at the event and Shift/Ctrl, e.g. left button with Ctrl gives
// MK_LBUTTON | MK_CONTROL; Alt has no flag and is dropped.
unsigned MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    unsigned flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

// Returns true when the event is consumed (mouse, context menu, close), false to let Qt's own
// handling go on; a widget without a CWnd always gets false.
bool Dispatch(QWidget* widget, QEvent* event) {
    CWnd* wnd = CWnd::FromWidget(widget);
    if (!wnd)
        return false;
    switch (event->type()) {
    case QEvent::Resize: {
        auto* e = static_cast<QResizeEvent*>(event);
        // Full screen also reports SIZE_MAXIMIZED; a minimised window reports SIZE_RESTORED, since
        // no other case exists here.
        const UINT type = widget->isMaximized() || widget->isFullScreen() ? SIZE_MAXIMIZED : SIZE_RESTORED;
        wnd->OnSize(type, e->size().width(), e->size().height());
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const UINT flags = MouseFlags(e->buttons(), e->modifiers());
        // The position is relative to the widget, so mouse handlers get client coordinates, unlike
        // the global point of a clicked context menu.
        const QPoint p = e->position().toPoint();
        const CPoint point(p.x(), p.y());
        // Press, release and double-click are told apart per button: a right double-click reaches
        // OnRButtonDown, and middle-button events reach no handler at all.
        if (event->type() == QEvent::MouseMove)
            wnd->OnMouseMove(flags, point);
        else if (e->button() == Qt::LeftButton && event->type() == QEvent::MouseButtonPress)
            wnd->OnLButtonDown(flags, point);
        else if (e->button() == Qt::LeftButton && event->type() == QEvent::MouseButtonRelease)
            wnd->OnLButtonUp(flags, point);
        else if (e->button() == Qt::LeftButton)
            wnd->OnLButtonDblClk(flags, point);
        else if (e->button() == Qt::RightButton && event->type() != QEvent::MouseButtonRelease)
            wnd->OnRButtonDown(flags, point);
        else if (e->button() == Qt::RightButton)
            wnd->OnRButtonUp(flags, point);
        // Mouse events are consumed even when no handler matched.
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* e = static_cast<QKeyEvent*>(event);
        // The Menu key and Shift+F10 ask the window that has the keyboard for its context menu,
        // with the point (-1, -1) that tells a keyboard request from a click.
        if (event->type() == QEvent::KeyPress && IsContextMenuKey(e->key(), e->modifiers())) {
            wnd->OnContextMenu(wnd, CPoint(-1, -1));
            return true;
        }
        const UINT vk = VirtualKey(e->key());
        if (vk == 0)
            return false;
        // A repeated key carries 0x4000 in the flags; the repeat count passed is always 1.
        const UINT flags = e->isAutoRepeat() ? 0x4000u : 0u;
        if (event->type() == QEvent::KeyPress)
            wnd->OnKeyDown(vk, 1, flags);
        else
            wnd->OnKeyUp(vk, 1, flags);
        // The handler has run, but the key still goes on to Qt's own handling.
        return false;
    }
    case QEvent::ContextMenu: {
        auto* e = static_cast<QContextMenuEvent*>(event);
        // A request raised by the keyboard was answered at its key press (some window systems
        // send both); only a click hands on where it happened.
        if (e->reason() != QContextMenuEvent::Keyboard)
            wnd->OnContextMenu(wnd, CPoint(e->globalPos().x(), e->globalPos().y()));
        return true;
    }
    case QEvent::Close: {
        // The window's OnClose decides what a close does (hide, destroy, or nothing). A window
        // it hid or destroyed counts as closed for Qt too: the application's quit, which first
        // closes every shown window, goes on instead of stopping at a hidden panel.
        QPointer<QWidget> guard(widget);
        // Ignored first, so a window that OnClose leaves shown refuses the close; the guard
        // notices a widget deleted inside OnClose.
        event->ignore();
        wnd->OnClose();
        if (!guard || !guard->isVisible())
            event->accept();
        return true;
    }
    case QEvent::Show:
        if (widget->isWindow()) {
            // The structure starts from the widget's current limits, but only the minimum track
            // size is read back, clamped at zero; a changed maximum has no effect.
            MINMAXINFO info;
            info.ptMinTrackSize = POINT{widget->minimumWidth(), widget->minimumHeight()};
            info.ptMaxTrackSize = POINT{widget->maximumWidth(), widget->maximumHeight()};
            wnd->OnGetMinMaxInfo(&info);
            widget->setMinimumSize(std::max(0, static_cast<int>(info.ptMinTrackSize.x)),
                                   std::max(0, static_cast<int>(info.ptMinTrackSize.y)));
        }
        return false;
    default:
        return false;
    }
}

// m_bPaintDefault is reset before OnPaint and set by the base OnPaint, so a class that does not
// paint gets false and Qt's default painting. Otherwise the optional present callback shows what
// OnPaint drew, presentCount counts each successful present, and true reports the paint as done.
bool Paint(QWidget* widget) {
    CWnd* wnd = CWnd::FromWidget(widget);
    if (!wnd)
        return false;
    CWnd::Impl* impl = wnd->GetImpl();
    wnd->m_bPaintDefault = false;
    wnd->OnPaint();
    if (wnd->m_bPaintDefault)
        return false;
    if (impl->present && impl->present(widget))
        ++impl->presentCount;
    return true;
}

} // namespace kv::bridge

// ---------------------------------------------------------------------------------------------
// CWnd

CWnd::CWnd() : m_pImpl(std::make_unique<Impl>()) {
    // Registered here and removed in the destructor, which is what lets IsWindow test any address.
    LiveWindows().insert(this);
}

CWnd::~CWnd() {
    LiveWindows().erase(this);
    // Releasing the grab here keeps g_capture from pointing at a freed object.
    if (g_capture == this)
        ReleaseCapture();
    // The timer lambdas capture this; destroying the timers first stops any later tick calling
    // into a freed object.
    m_pImpl->timers.clear();
    m_pImpl->wrappers.clear();
    if (QWidget* w = m_pImpl->widget) {
        // Detached before any deletion, so a widget that outlives this object (one that is not
        // owned) no longer maps back to it.
        w->setProperty(kWndProperty, QVariant());
        if (m_pImpl->ownsWidget)
            delete w;
    }
}

QWidget* CWnd::GetWidget() const {
    return m_pImpl->widget;
}

HWND CWnd::GetSafeHwnd() const {
    // The HWND is the CWnd address itself, and only while a widget is attached; IsWindow relies on
    // this.
    return m_pImpl->widget ? const_cast<CWnd*>(this) : nullptr;
}

CWnd* CWnd::FromWidget(const QWidget* widget) {
    if (!widget)
        return nullptr;
    const QVariant v = widget->property(kWndProperty);
    // Turns the stored quintptr back into a pointer without any liveness check; correctness rests
    // on every detach path clearing the property.
    return v.isValid() ? reinterpret_cast<CWnd*>(v.value<quintptr>()) : nullptr;
}

// m_nID must already be set, because it is copied onto the widget here; Create assigns it first.
void CWnd::AttachWidget(QWidget* widget, bool owns) {
    m_pImpl->widget = widget;
    m_pImpl->ownsWidget = owns;
    if (widget) {
        widget->setProperty(kWndProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
        widget->setProperty(kIdProperty, static_cast<int>(m_nID));
    }
}

// Fails when a widget is already attached, PreCreateWindow refuses, a given parent has no widget,
// or OnCreate returns -1. The class name is ignored.
BOOL CWnd::Create(const char*, const char* lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID) {
    if (m_pImpl->widget)
        return FALSE;
    // A QApplication has to exist before any QWidget is built.
    kv::EnsureApplication();
    CREATESTRUCT cs;
    cs.hwndParent = pParentWnd;
    cs.x = rect.left;
    cs.y = rect.top;
    // Width and height come from the rectangle's edges, e.g. {10, 20, 110, 70} gives 100 by 50;
    // negative results are clamped to zero when the geometry is set.
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.style = dwStyle;
    cs.lpszName = lpszWindowName;
    // PreCreateWindow may edit cs, and everything below reads the edited values.
    if (!PreCreateWindow(cs))
        return FALSE;
    QWidget* parentWidget = pParentWnd ? pParentWnd->GetWidget() : nullptr;
    if (pParentWnd && !parentWidget)
        return FALSE;
    // CreateWidget is virtual; if it returns a widget that is already a window, the popup branch
    // below is skipped.
    QWidget* w = CreateWidget(parentWidget);
    // An owned popup is a window of its own, not a child clipped by (or hidden with) its owner,
    // and it stays above its owner: the window system is told whose it is even while the owner
    // has not been shown yet.
    if ((cs.style & WS_POPUP) && parentWidget && !w->isWindow()) {
        Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint;
        if (cs.dwExStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
        if (cs.dwExStyle & WS_EX_NOACTIVATE)
            flags |= Qt::WindowDoesNotAcceptFocus;
        w->setWindowFlags(flags);
        w->setAttribute(Qt::WA_ShowWithoutActivating, (cs.dwExStyle & WS_EX_NOACTIVATE) != 0);
        QWidget* owner = parentWidget->window();
        // winId forces native windows for both, so windowHandle is non-null and the transient
        // parent can be set before either has been shown.
        owner->winId();
        w->winId();
        if (owner->windowHandle() && w->windowHandle())
            w->windowHandle()->setTransientParent(owner->windowHandle());
    }
    // ID and styles are stored before AttachWidget, which copies m_nID onto the widget.
    m_nID = nID;
    m_dwStyle = cs.style;
    m_dwExStyle = cs.dwExStyle;
    AttachWidget(w, true);
    w->setGeometry(cs.x, cs.y, std::max(0, cs.cx), std::max(0, cs.cy));
    if (cs.lpszName)
        w->setWindowTitle(QString::fromUtf8(cs.lpszName));
    if (OnCreate(&cs) == -1) {
        // A refused creation still runs OnDestroy and PostNcDestroy through DestroyWindow.
        DestroyWindow();
        return FALSE;
    }
    if (cs.style & WS_VISIBLE)
        w->show();
    return TRUE;
}

QWidget* CWnd::CreateWidget(QWidget* parent) {
    auto* w = new BridgedWidget<QWidget>(parent);
    // Mouse tracking lets OnMouseMove see moves with no button held.
    w->setMouseTracking(true);
    return w;
}

BOOL CWnd::SubclassWindow(QWidget* widget) {
    // Refuses a null widget, an object that already has a widget, and a widget already claimed by
    // some CWnd.
    if (!widget || m_pImpl->widget || FromWidget(widget))
        return FALSE;
    bool ok = false;
    const int id = widget->property(kIdProperty).toInt(&ok);
    if (ok)
        m_nID = static_cast<UINT>(id);
    // Not owned, so neither DestroyWindow nor the destructor deletes it; a disabled widget is
    // mirrored into WS_DISABLED.
    AttachWidget(widget, false);
    if (!widget->isEnabled())
        m_dwStyle |= WS_DISABLED;
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    if (!pParent)
        return FALSE;
    QWidget* w = FindChildById(pParent->GetWidget(), static_cast<int>(nID));
    if (!w)
        return FALSE;
    // A temporary wrapper made by GetDlgItem gives way to the real object.
    if (CWnd* existing = FromWidget(w)) {
        auto& wrappers = pParent->m_pImpl->wrappers;
        auto it = wrappers.find(static_cast<int>(nID));
        // A real object already attached to the control is never displaced: only the wrapper
        // stored under this ID in the parent's map is.
        if (it == wrappers.end() || it->second.get() != existing)
            return FALSE;
        existing->UnsubclassWindow();
        // Erasing the map entry destroys the wrapper, after it has let go of the widget.
        wrappers.erase(it);
    }
    return SubclassWindow(w);
}

// Hands the widget back without deleting it even when it was owned; the caller takes it over.
QWidget* CWnd::UnsubclassWindow() {
    QWidget* w = m_pImpl->widget;
    if (w)
        w->setProperty(kWndProperty, QVariant());
    m_pImpl->widget = nullptr;
    m_pImpl->ownsWidget = false;
    return w;
}

BOOL CWnd::DestroyWindow() {
    QWidget* w = m_pImpl->widget;
    if (!w)
        return FALSE;
    // OnDestroy runs while the widget is still attached, so handlers can still query it.
    OnDestroy();
    if (g_capture == this)
        ReleaseCapture();
    m_pImpl->timers.clear();
    m_pImpl->presenter.reset();
    // Detached before hiding, so events raised by the hide or by the deferred deletion find no
    // CWnd.
    w->setProperty(kWndProperty, QVariant());
    m_pImpl->widget = nullptr;
    const bool owns = m_pImpl->ownsWidget;
    m_pImpl->ownsWidget = false;
    // A subclassed (not owned) widget stays alive and is only detached.
    if (owns) {
        w->hide();
        // The widget may be inside its own event handler; Qt deletes it once that returns.
        w->deleteLater();
    }
    // Nothing touches the object after PostNcDestroy returns.
    PostNcDestroy();
    return TRUE;
}

CWnd* CWnd::GetParent() const {
    QWidget* w = m_pImpl->widget;
    // Walks up Qt parents, skipping widgets without a CWnd, e.g. a plain layout container between
    // a control and its dialog.
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (CWnd* wnd = FromWidget(p))
            return wnd;
    return nullptr;
}

CWnd* CWnd::GetTopLevelParent() const {
    QWidget* w = m_pImpl->widget;
    // For a top-level window window() is the widget itself, so this returns the object itself;
    // null if the top-level widget has no CWnd.
    return w ? FromWidget(w->window()) : nullptr;
}

CFrameWnd* CWnd::GetParentFrame() const {
    // Starts at the parent, so a frame is never its own parent frame.
    for (CWnd* p = GetParent(); p; p = p->GetParent())
        if (auto* frame = dynamic_cast<CFrameWnd*>(p))
            return frame;
    return nullptr;
}

CWnd* CWnd::GetDlgItem(int nID) const {
    QWidget* w = FindChildById(m_pImpl->widget, nID);
    if (!w)
        return nullptr;
    if (CWnd* wnd = FromWidget(w))
        return wnd;
    // A widget with no CWnd gets a wrapper owned by this window's map under its ID; later calls
    // find it through FromWidget, so no second wrapper is made. It lives until this object is
    // destroyed or SubclassDlgItem replaces it.
    auto wrapper = std::make_unique<CWnd>();
    wrapper->SubclassWindow(w);
    CWnd* raw = wrapper.get();
    m_pImpl->wrappers[nID] = std::move(wrapper);
    return raw;
}

void CWnd::SetWindowText(const char* lpszString) {
    if (QWidget* w = m_pImpl->widget)
        kv::SetWidgetText(w, lpszString ? lpszString : "");
}

void CWnd::GetWindowText(CString& rString) const {
    rString = m_pImpl->widget ? kv::GetWidgetText(m_pImpl->widget).c_str() : "";
}

int CWnd::GetWindowTextLength() const {
    CString s;
    GetWindowText(s);
    return s.GetLength();
}

void CWnd::SetDlgItemText(int nID, const char* lpszString) {
    if (CWnd* item = GetDlgItem(nID))
        item->SetWindowText(lpszString);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
    // Cleared first, so a missing item yields an empty string and length 0.
    rString.Empty();
    if (CWnd* item = GetDlgItem(nID))
        item->GetWindowText(rString);
    return rString.GetLength();
}

void CWnd::SetDlgItemInt(int nID, int nValue, BOOL bSigned) {
    CString s;
    if (bSigned)
        s.Format("%d", nValue);
    else
        s.Format("%u", static_cast<unsigned>(nValue));
    SetDlgItemText(nID, s);
}

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
    CString s;
    GetDlgItemText(nID, s);
    // Surrounding blanks are allowed, but the rest must be a whole base-10 number.
    s.Trim();
    char* end = nullptr;
    const long long v = std::strtoll(s.GetString(), &end, 10);
    // Examples: " 42 " gives 42 and TRUE; "12abc" and "" give 0 and FALSE; "-5" fails when
    // unsigned, and when signed returns -5 cast to UINT for the caller to cast back. An
    // overflowing value from strtoll fails the range test.
    const bool ok = !s.IsEmpty() && end && *end == '\0' && (bSigned || v >= 0) && v >= INT32_MIN &&
                    v <= (bSigned ? static_cast<long long>(INT32_MAX) : static_cast<long long>(UINT32_MAX));
    if (lpTrans)
        *lpTrans = ok ? TRUE : FALSE;
    return ok ? static_cast<UINT>(v) : 0;
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) {
    // Goes through GetDlgItem, so it may create a wrapper for the button.
    if (CWnd* item = GetDlgItem(nIDButton))
        kv::SetWidgetCheck(item->GetWidget(), static_cast<int>(nCheck));
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const {
    CWnd* item = GetDlgItem(nIDButton);
    return item ? static_cast<UINT>(kv::GetWidgetCheck(item->GetWidget())) : 0;
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    // Inclusive range, e.g. (100, 103, 102) checks 102 and unchecks 100, 101 and 103; IDs without
    // a widget are skipped, and a check ID outside the range leaves all unchecked.
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        CheckDlgButton(id, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    QWidget* w = m_pImpl->widget;
    if (!w)
        return;
    const QSize old = w->size();
    // Negative sizes are clamped to zero; for a child the position is in its parent's client
    // coordinates.
    w->setGeometry(x, y, std::max(0, nWidth), std::max(0, nHeight));
    // Qt holds back the resize event of a hidden widget until it is shown, but callers size their
    // child windows before the first show and then lay out from the new client size at once.
    if (!w->isVisible() && w->size() != old) {
        // Clearing the pending flag keeps Qt from sending a second resize at show; the event sent
        // here reaches OnSize at once through Dispatch.
        w->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent e(w->size(), old);
        QCoreApplication::sendEvent(w, &e);
    }
    if (bRepaint)
        w->update();
}

void CWnd::MoveWindow(const RECT* lpRect, BOOL bRepaint) {
    if (lpRect)
        MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                   bRepaint);
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    QWidget* w = m_pImpl->widget;
    if (!w)
        return FALSE;
    // Returns the visibility before the call; WS_VISIBLE is kept in step with the widget.
    const BOOL wasVisible = w->isVisible() ? TRUE : FALSE;
    switch (nCmdShow) {
    case SW_HIDE:
        // Focus moves out before hiding, while the widget still holds it.
        KeepFocusInFrame(w);
        w->hide();
        m_dwStyle &= ~WS_VISIBLE;
        return wasVisible;
    case SW_SHOWMAXIMIZED:
        if (w->isWindow() && !(m_dwStyle & WS_CAPTION)) {
            // Maximised without a caption is the whole screen. The window system's full-screen
            // state does that without re-creating the window, and gives the old placement back.
            m_pImpl->captionPending = false;
            w->showFullScreen();
        } else {
            w->showMaximized();
        }
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        w->showMinimized();
        break;
    case SW_SHOWNOACTIVATE:
        // Shown where the person is not working: the active window keeps the keyboard.
        w->setAttribute(Qt::WA_ShowWithoutActivating, true);
        w->show();
        // Reset at once, so later shows activate as usual.
        w->setAttribute(Qt::WA_ShowWithoutActivating, false);
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        if (w->isWindow()) {
            w->showNormal();
            // Leaving maximised or full screen brings the frame back in line with WS_CAPTION,
            // which ApplyCaptionStyle skips while full screen.
            ApplyCaptionStyle();
        } else {
            w->show();
        }
        break;
    default:
        // SW_SHOW and every other value land here, with the frame settled before the show.
        if (w->isWindow())
            ApplyCaptionStyle();
        w->show();
        break;
    }
    m_dwStyle |= WS_VISIBLE;
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
    return m_pImpl->widget && m_pImpl->widget->isVisible() ? TRUE : FALSE;
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
    QWidget* w = m_pImpl->widget;
    if (!w)
        return FALSE;
    // Returns the previous disabled state; Qt's isEnabled also reads false when an ancestor is
    // disabled.
    const BOOL wasDisabled = w->isEnabled() ? FALSE : TRUE;
    w->setEnabled(bEnable != FALSE);
    if (bEnable)
        m_dwStyle &= ~WS_DISABLED;
    else
        m_dwStyle |= WS_DISABLED;
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    return m_pImpl->widget && m_pImpl->widget->isEnabled() ? TRUE : FALSE;
}

BOOL CWnd::IsZoomed() const {
    QWidget* w = m_pImpl->widget;
    // Full screen counts as zoomed, matching Dispatch and GetWindowPlacement.
    return w && (w->isMaximized() || w->isFullScreen()) ? TRUE : FALSE;
}

BOOL CWnd::IsIconic() const {
    return m_pImpl->widget && m_pImpl->widget->isMinimized() ? TRUE : FALSE;
}

void CWnd::GetClientRect(RECT* lpRect) const {
    if (!lpRect)
        return;
    *lpRect = RECT{};
    // The client origin is always (0, 0); without a widget all four edges stay zero.
    if (QWidget* w = m_pImpl->widget) {
        lpRect->right = w->width();
        lpRect->bottom = w->height();
    }
}

void CWnd::GetWindowRect(RECT* lpRect) const {
    if (!lpRect)
        return;
    *lpRect = RECT{};
    if (QWidget* w = m_pImpl->widget) {
        // Measured from the widget's own top-left, so the window system's frame is not included.
        const QPoint origin = w->mapToGlobal(QPoint(0, 0));
        lpRect->left = origin.x();
        lpRect->top = origin.y();
        lpRect->right = origin.x() + w->width();
        lpRect->bottom = origin.y() + w->height();
    }
}

void CWnd::ClientToScreen(POINT* lpPoint) const {
    // Without a widget or point the point is left unchanged; the same holds for ScreenToClient.
    if (QWidget* w = m_pImpl->widget; w && lpPoint) {
        const QPoint p = w->mapToGlobal(QPoint(lpPoint->x, lpPoint->y));
        *lpPoint = POINT{p.x(), p.y()};
    }
}

void CWnd::ScreenToClient(POINT* lpPoint) const {
    if (QWidget* w = m_pImpl->widget; w && lpPoint) {
        const QPoint p = w->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y));
        *lpPoint = POINT{p.x(), p.y()};
    }
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    QWidget* w = m_pImpl->widget;
    if (!w)
        return;
    QRect area;
    // A child centres in its parent and an owned popup over its owner; other windows on the screen.
    const bool overOwner = !w->isWindow() || (m_dwStyle & WS_POPUP) != 0;
    // An alternate owner always wins, even for a top-level window; if it has no widget, the
    // primary screen is used.
    QWidget* ref = pAlternateOwner ? pAlternateOwner->GetWidget() : (overOwner ? w->parentWidget() : nullptr);
    if (ref)
        area = QRect(ref->mapToGlobal(QPoint(0, 0)), ref->size());
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    else
        return;
    // E.g. an area at (0, 0) of 1920 by 1040 and an 800 by 600 window gives (560, 220); a window
    // larger than the area gets a negative offset.
    QPoint topLeft(area.x() + (area.width() - w->width()) / 2, area.y() + (area.height() - w->height()) / 2);
    if (!w->isWindow() && w->parentWidget()) {
        // A child is placed in its parent's coordinates without any screen clamping.
        w->move(w->parentWidget()->mapFromGlobal(topLeft));
        return;
    }
    // A window never starts outside the screen's work area: its title bar stays where the mouse
    // can reach it, even when the window is larger than the area.
    if (QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen()) {
        const QRect work = screen->availableGeometry();
        QSize frame = w->frameGeometry().size();
        // Before its first showing the window system has not framed the window yet: reckon with
        // a title bar and borders.
        if (frame == w->size()) {
            const SIZE allowance = WindowFrameAllowance();
            frame += QSize(allowance.cx, allowance.cy);
        }
        // The lower bound is applied last, so the left and top edges win: a work area 1920 wide
        // from 0 and a frame 2000 wide gives min(x, -80), then max(0, ...) = 0.
        topLeft.setX(std::max(work.left(), std::min(topLeft.x(), work.right() + 1 - frame.width())));
        topLeft.setY(std::max(work.top(), std::min(topLeft.y(), work.bottom() + 1 - frame.height())));
    }
    w->move(topLeft);
}

CWnd* CWnd::SetFocus() {
    // The previous focus may be null or a wrapper that GetFocus creates.
    CWnd* previous = GetFocus();
    if (QWidget* w = m_pImpl->widget)
        w->setFocus(Qt::OtherFocusReason);
    return previous;
}

CWnd* CWnd::GetFocus() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return nullptr;
    if (CWnd* wnd = FromWidget(focus))
        return wnd;
    bool ok = false;
    const int id = focus->property(kIdProperty).toInt(&ok);
    if (!ok)
        return nullptr;
    for (QWidget* p = focus->parentWidget(); p; p = p->parentWidget()) {
        if (CWnd* owner = FromWidget(p)) {
            // The equality test guards against FindChildById returning a different widget with the
            // same ID found earlier in the search.
            CWnd* item = owner->GetDlgItem(id);
            return item && item->GetWidget() == focus ? item : nullptr;
        }
    }
    return nullptr;
}

// The flags parameter is ignored; the result tells whether any bit changed.
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT) {
    const DWORD before = m_dwStyle;
    m_dwStyle = (m_dwStyle & ~dwRemove) | dwAdd;
    QWidget* w = m_pImpl->widget;
    if (w && w->isWindow() && ((before ^ m_dwStyle) & WS_CAPTION)) {
        if (!(m_dwStyle & WS_CAPTION) && w->isVisible() && !w->isFullScreen()) {
            // Taking the frame off a shown window re-creates it in the window system, which
            // loses its place and the keyboard; a maximise that follows at once (full screen)
            // needs no frame change, so the change waits for the caller's next step.
            m_pImpl->captionPending = true;
            // Runs on a later pass of the event loop with w as context, so it is dropped if the
            // widget is deleted; it acts only if w still belongs to this object and nothing has
            // since cleared captionPending.
            QTimer::singleShot(0, w, [this, w] {
                if (FromWidget(w) == this && m_pImpl->captionPending)
                    ApplyCaptionStyle();
            });
        } else {
            ApplyCaptionStyle();
        }
    }
    if (w && ((before ^ m_dwStyle) & WS_DISABLED))
        w->setEnabled(!(m_dwStyle & WS_DISABLED));
    return before != m_dwStyle ? TRUE : FALSE;
}

void CWnd::ApplyCaptionStyle() {
    // Cleared first, so any queued deferred call finds nothing pending.
    m_pImpl->captionPending = false;
    QWidget* w = m_pImpl->widget;
    // A window that covers the screen shows no frame either way; its caption comes back with
    // its placement.
    if (!w || !w->isWindow() || w->isFullScreen())
        return;
    const bool frameless = !(m_dwStyle & WS_CAPTION);
    // Skipping an unchanged frame avoids re-creating the native window.
    if (w->windowFlags().testFlag(Qt::FramelessWindowHint) == frameless)
        return;
    const bool visible = w->isVisible();
    w->setWindowFlag(Qt::FramelessWindowHint, frameless);
    if (visible)
        w->show(); // changing window flags hides the window
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT) {
    const DWORD before = m_dwExStyle;
    m_dwExStyle = (m_dwExStyle & ~dwRemove) | dwAdd;
    // The extended style is only stored and repainted; no window flag changes here.
    if (QWidget* w = m_pImpl->widget)
        w->update();
    return before != m_dwExStyle ? TRUE : FALSE;
}

void CWnd::Invalidate(BOOL) {
    // The erase flag is ignored; update only schedules a paint.
    if (QWidget* w = m_pImpl->widget)
        w->update();
}

void CWnd::InvalidateRect(const RECT* lpRect, BOOL) {
    QWidget* w = m_pImpl->widget;
    if (!w)
        return;
    if (lpRect)
        w->update(
            QRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top));
    else
        w->update();
}

void CWnd::UpdateWindow() {
    // Paints at once, and only when the widget is visible.
    if (QWidget* w = m_pImpl->widget; w && w->isVisible())
        w->repaint();
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void*) {
    // Fails with 0 for ID 0 or when there is no widget.
    if (!m_pImpl->widget || nIDEvent == 0)
        return 0;
    auto& timer = m_pImpl->timers[nIDEvent];
    // Reusing an ID restarts its existing timer with the new interval instead of adding a second
    // one.
    if (!timer) {
        timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, [this, nIDEvent] {
            if (m_pImpl->widget)
                OnTimer(nIDEvent);
        });
    }
    // The interval is held within 1 to 0x7FFFFFFF ms: 0 becomes 1, and 0xFFFFFFFF becomes
    // 0x7FFFFFFF.
    timer->start(static_cast<int>(std::min<UINT>(std::max<UINT>(nElapse, 1u), 0x7FFFFFFFu)));
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    auto it = m_pImpl->timers.find(nIDEvent);
    if (it == m_pImpl->timers.end())
        return FALSE;
    // The timer may be the one whose tick is running now; stop it and delete it later.
    it->second->stop();
    // Released from the unique_ptr first, so erasing the entry does not delete the timer at once.
    it->second.release()->deleteLater();
    m_pImpl->timers.erase(it);
    return TRUE;
}

CWnd* CWnd::SetCapture() {
    CWnd* previous = g_capture;
    // Another window's grab is released first; if this object has no widget, no one holds capture
    // afterwards.
    if (previous && previous != this)
        ReleaseCapture();
    if (QWidget* w = m_pImpl->widget) {
        w->grabMouse();
        g_capture = this;
    }
    return previous;
}

CWnd* CWnd::GetCapture() {
    return g_capture;
}

BOOL IsWindow(HWND hWnd) {
    // The registry is checked before the pointer is followed, so a freed object's address gives
    // FALSE, as does a live object whose widget has been destroyed.
    return hWnd && LiveWindows().count(hWnd) && hWnd->GetWidget() ? TRUE : FALSE;
}

int GetSystemMetrics(int nIndex) {
    kv::EnsureApplication();
    // Only the caption height and sizing border are answered, from the application style rather
    // than the window system; other indices give 0.
    switch (nIndex) {
    case SM_CYCAPTION:
        return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    case SM_CXSIZEFRAME:
    case SM_CYSIZEFRAME:
        return QApplication::style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    default:
        return 0;
    }
}

SIZE WindowFrameAllowance() {
    // Two side borders wide and caption plus two borders high, e.g. caption 30 and border 4 give
    // {8, 38}.
    return SIZE{2 * GetSystemMetrics(SM_CXSIZEFRAME),
                GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYSIZEFRAME)};
}

BOOL SystemParametersInfo(UINT uiAction, UINT, void* pvParam, UINT) {
    if (uiAction != SPI_GETWORKAREA || !pvParam)
        return FALSE;
    kv::EnsureApplication();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return FALSE;
    const QRect work = screen->availableGeometry();
    *static_cast<RECT*>(pvParam) = RECT{work.left(), work.top(), work.right() + 1, work.bottom() + 1};
    return TRUE;
}

BOOL ReleaseCapture() {
    // FALSE when no window holds the mouse.
    if (!g_capture)
        return FALSE;
    if (QWidget* w = g_capture->GetWidget())
        w->releaseMouse();
    g_capture = nullptr;
    return TRUE;
}

int CWnd::MessageBox(const char* lpszText, const char* lpszCaption, UINT nType) {
    return kv::ShowMessageBox(this, lpszText, lpszCaption, nType);
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const {
    QWidget* w = m_pImpl->widget;
    if (!w || !lpwndpl)
        return FALSE;
    *lpwndpl = WINDOWPLACEMENT{};
    // Full screen is stored as maximised, so restoring a placement returns through showMaximized
    // rather than full screen.
    lpwndpl->showCmd = w->isMaximized() || w->isFullScreen() ? SW_SHOWMAXIMIZED
                       : w->isMinimized()                    ? SW_SHOWMINIMIZED
                                                             : SW_SHOWNORMAL;
    // For a top-level window normalGeometry gives the restored size even while maximised; an
    // invalid result falls back to the current geometry.
    const QRect r = w->isWindow() ? w->normalGeometry() : w->geometry();
    const QRect normal = r.isValid() ? r : w->geometry();
    lpwndpl->rcNormalPosition =
        RECT{normal.x(), normal.y(), normal.x() + normal.width(), normal.y() + normal.height()};
    return TRUE;
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl) {
    QWidget* w = m_pImpl->widget;
    if (!w || !lpwndpl)
        return FALSE;
    const RECT& r = lpwndpl->rcNormalPosition;
    // The window is made normal first so that the geometry set below becomes its normal placement;
    // maximised or minimised is reapplied afterwards.
    if (w->isMaximized() || w->isMinimized() || w->isFullScreen())
        w->showNormal();
    if (w->isWindow())
        ApplyCaptionStyle();
    w->setGeometry(r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
    if (lpwndpl->showCmd == SW_SHOWMAXIMIZED)
        w->showMaximized();
    else if (lpwndpl->showCmd == SW_SHOWMINIMIZED)
        w->showMinimized();
    return TRUE;
}

CMenu* CWnd::GetMenu() const {
    return CMenu::FromHandle(m_pImpl->menu);
}

BOOL CWnd::SetMenu(CMenu* pMenu) {
    // Only a QMainWindow can carry a menu bar.
    auto* win = qobject_cast<QMainWindow*>(m_pImpl->widget.data());
    if (!win)
        return FALSE;
    HMENU h = pMenu ? pMenu->m_hMenu : nullptr;
    // A handle that is not a menu is refused; a null menu is passed through.
    if (pMenu && !IsMenu(h))
        return FALSE;
    m_pImpl->menu = h;
    // The presenter is made on first use and reset by DestroyWindow.
    if (!m_pImpl->presenter)
        m_pImpl->presenter = std::make_unique<kv::MenuPresenter>(this);
    m_pImpl->presenter->InstallBar(win, h);
    return TRUE;
}

void CWnd::DrawMenuBar() {
    auto* win = qobject_cast<QMainWindow*>(m_pImpl->widget.data());
    // A handle that is no longer a menu is passed as null.
    if (win && m_pImpl->presenter)
        m_pImpl->presenter->InstallBar(win, IsMenu(m_pImpl->menu) ? m_pImpl->menu : nullptr);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Only WM_CLOSE and WM_COMMAND can be queued; anything else fails.
    if (!m_pImpl->widget || (message != WM_CLOSE && message != WM_COMMAND))
        return FALSE;
    QPointer<QWidget> guard = m_pImpl->widget.data();
    QMetaObject::invokeMethod(
        qApp,
        [guard, message, wParam, lParam] {
            // Resolved on delivery, so a widget deleted or detached in between drops the message,
            // and it reaches whichever object is attached by then.
            if (CWnd* wnd = FromWidget(guard.data()))
                wnd->SendMessage(message, wParam, lParam);
        },
        Qt::QueuedConnection);
    return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_pImpl->widget)
        return 0;
    if (message == WM_CLOSE) {
        OnClose();
        return 0;
    }
    if (message == WM_COMMAND)
        return OnCommand(wParam, lParam);
    // A click is simulated as a left press and release at (0, 0); every other message returns 0.
    if (message == BM_CLICK) {
        OnLButtonDown(MK_LBUTTON, CPoint(0, 0));
        OnLButtonUp(0, CPoint(0, 0));
    }
    return 0;
}

void CWnd::OnControl(UINT nCode, UINT nID, std::function<void()> handler) {
    // Keyed by notification code and control ID; a second registration with the same key replaces
    // the first.
    m_pImpl->controlHandlers[{nCode, nID}] = std::move(handler);
}

void CWnd::OnNotifyCode(UINT nCode, UINT nID, std::function<void(NMHDR*, LRESULT*)> handler) {
    m_pImpl->notifyHandlers[{nCode, nID}] = std::move(handler);
}

BOOL CWnd::ExecuteCommand(UINT nID) {
    ProbeCmdUI probe;
    probe.m_nID = nID;
    // If no update handler touches the probe, m_bEnabled keeps its CCmdUI default.
    OnCmdMsg(nID, &probe);
    // A command disabled by its update handler must not run from a key or a stale menu.
    if (!probe.m_bEnabled)
        return FALSE;
    return OnCommand(MAKEWPARAM(nID, 0), 0);
}

BOOL CWnd::IsCommandHandled(UINT nID) {
    // A control handler counts only when registered with code 0, the code a menu or accelerator
    // command carries.
    return HasCommand(nID) || m_pImpl->controlHandlers.count({0u, nID}) != 0 ? TRUE : FALSE;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) {
    return TRUE;
}

int CWnd::OnCreate(LPCREATESTRUCT) {
    return 0;
}

void CWnd::OnDestroy() {}

void CWnd::PostNcDestroy() {}

void CWnd::PreSubclassWindow() {}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // E.g. MAKEWPARAM(42, 0) gives ID 42 and code 0; a control handler is tried first.
    auto it = m_pImpl->controlHandlers.find({code, id});
    if (it != m_pImpl->controlHandlers.end()) {
        auto handler = it->second; // the handler may replace its own entry
        handler();
        return TRUE;
    }
    if (code == 0)
        return OnCmdMsg(id, nullptr) ? TRUE : FALSE;
    return FALSE;
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr)
        return FALSE;
    auto it = m_pImpl->notifyHandlers.find({hdr->code, static_cast<UINT>(hdr->idFrom)});
    if (it == m_pImpl->notifyHandlers.end())
        return FALSE;
    // A caller without a result slot gets a local one, so handlers can always write through the
    // pointer.
    LRESULT dummy = 0;
    auto handler = it->second;
    handler(hdr, pResult ? pResult : &dummy);
    return TRUE;
}

void CWnd::OnPaint() {
    // Marks the paint unhandled, so Paint lets Qt draw by default.
    m_bPaintDefault = true;
}

BOOL CWnd::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CWnd::OnSize(UINT, int, int) {}

void CWnd::OnGetMinMaxInfo(MINMAXINFO*) {}

void CWnd::OnLButtonDown(UINT, CPoint) {}

void CWnd::OnLButtonUp(UINT, CPoint) {}

void CWnd::OnLButtonDblClk(UINT, CPoint) {}

void CWnd::OnRButtonDown(UINT, CPoint) {}

void CWnd::OnRButtonUp(UINT, CPoint) {}

void CWnd::OnMouseMove(UINT, CPoint) {}

void CWnd::OnKeyDown(UINT, UINT, UINT) {}

void CWnd::OnKeyUp(UINT, UINT, UINT) {}

UINT CWnd::OnGetDlgCode() {
    return 0;
}

void CWnd::OnTimer(UINT_PTR) {}

void CWnd::OnClose() {
    // Destroying hides an owned widget, so a Close event through Dispatch is accepted.
    DestroyWindow();
}

void CWnd::OnContextMenu(CWnd*, CPoint) {}

void CWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
    // System menus and a null menu are left alone.
    if (bSysMenu || !pPopupMenu)
        return;
    kv::MenuPresenter::UpdateItems(this, pPopupMenu->m_hMenu);
}

void CWnd::OnMeasureItem(int, MEASUREITEMSTRUCT* lpMeasureItemStruct) {
    // Only menu items get a default size; other control types are untouched.
    if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType == ODT_MENU)
        kv::MenuPresenter::DefaultMeasure(lpMeasureItemStruct);
}

void CWnd::OnDrawItem(int, DRAWITEMSTRUCT* lpDrawItemStruct) {
    // Every item is passed on to the presenter's default drawing, with no type check here.
    kv::MenuPresenter::DefaultDraw(lpDrawItemStruct);
}
