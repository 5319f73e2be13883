#include "accessibility.h"

#include <QAccessibleWidget>
#include <QDialog>
#include <QFrame>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

const char DecorativeProperty[] = "morpheonDecorative";
const char RoleProperty[] = "morpheonAccessibleRole";
const char AnnouncerName[] = "morpheonAnnouncer";

// The children a screen reader is shown: neither hidden ones, which are no
// part of the window until shown, nor the ones that only draw.
QList<QWidget*> spokenChildren(const QWidget* widget)
{
    QList<QWidget*> shown;
    for (QObject* o : widget->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && !w->isHidden() && !accessibility::isDecorative(w))
            shown.append(w);
    }
    return shown;
}

class ProgramWidget final : public QAccessibleWidget
{
public:
    explicit ProgramWidget(QWidget* w)
        : QAccessibleWidget(w, roleOf(w))
    {
    }

    int childCount() const override { return static_cast<int>(spokenChildren(widget()).size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> children = spokenChildren(widget());
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        return static_cast<int>(spokenChildren(widget()).indexOf(qobject_cast<QWidget*>(child->object())));
    }

    QAccessible::Role role() const override
    {
        const QVariant set = widget()->property(RoleProperty);
        return set.isValid() ? static_cast<QAccessible::Role>(set.toInt()) : QAccessibleWidget::role();
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->isWindow())
            return accessibility::windowName(widget());
        return QAccessibleWidget::text(t);
    }

private:
    static QAccessible::Role roleOf(const QWidget* w)
    {
        if (!w->isWindow())
            return QAccessible::Client;
        return qobject_cast<const QDialog*>(w) ? QAccessible::Dialog : QAccessible::Window;
    }
};

// Qt's own classes keep the interfaces Qt gives them; the program's classes
// built straight on a plain widget, a dialog or a frame get this one, which
// Qt would otherwise give a bare "client" or "border" of every child.
QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    // A plain widget that was given a role stands for what the role says.
    if (className == u"QWidget"_s && object->property(RoleProperty).isValid())
        return new ProgramWidget(static_cast<QWidget*>(object));
    if (className.startsWith(u'Q'))
        return nullptr;
    const QMetaObject* mo = object->metaObject();
    while (mo && QLatin1StringView(mo->className()) != className)
        mo = mo->superClass();
    if (!mo || !mo->superClass())
        return nullptr;
    const QMetaObject* base = mo->superClass();
    if (base != &QWidget::staticMetaObject && base != &QDialog::staticMetaObject && base != &QFrame::staticMetaObject)
        return nullptr;
    return new ProgramWidget(static_cast<QWidget*>(object));
}

} // namespace

namespace accessibility {

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void markDecorative(QWidget* widget)
{
    install();
    widget->setProperty(DecorativeProperty, true);
}

bool isDecorative(const QWidget* widget)
{
    return widget->property(DecorativeProperty).toBool();
}

void setRole(QWidget* widget, QAccessible::Role role)
{
    install();
    widget->setProperty(RoleProperty, static_cast<int>(role));
}

QString windowName(const QWidget* window)
{
    const QString set = window->accessibleName();
    return set.isEmpty() ? window->windowTitle().trimmed() : set;
}

void announce(QWidget* widget, const QString& text)
{
    if (!widget || text.isEmpty() || !QAccessible::isActive())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(widget, text);
    QAccessible::updateAccessibility(&event);
#else
    // Qt before 6.8 has no announcement event, and its bridge sends a changed
    // name or description without the new text, so a screen reader cannot
    // speak that. A notification that shows is spoken: an empty one, drawn
    // nowhere, stands in each window for what it has to tell.
    QWidget* window = widget->window();
    auto* teller = window->findChild<QWidget*>(QLatin1StringView(AnnouncerName), Qt::FindDirectChildrenOnly);
    if (!teller) {
        teller = new QWidget(window);
        teller->setObjectName(QLatin1StringView(AnnouncerName));
        teller->setAttribute(Qt::WA_TransparentForMouseEvents);
        teller->setFocusPolicy(Qt::NoFocus);
        teller->setGeometry(0, 0, 0, 0);
        setRole(teller, QAccessible::Notification);
    }
    teller->setAccessibleName(text);
    teller->hide();
    teller->show();
#endif
}

} // namespace accessibility
