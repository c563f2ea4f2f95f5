/*
 * Hands Qt a factory that describes a FormWindow as a window through QAccessibleWidget and passes
 * other objects, with their class name, to the read-out factory.
 */
#include "Accessibility.h"

#include "FormWindow.h"
#include "ReadoutAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object)
{
    if (auto* form = dynamic_cast<FormWindow*>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    return ReadoutAccessibleFactory(className, object);
}

} // namespace

void InstallAccessibility()
{
    QAccessible::installFactory(AccessibleFactory);
}
