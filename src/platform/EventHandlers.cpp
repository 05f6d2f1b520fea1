/*
 * Gives the button as the connection's context too, so the handler goes when the button does.
 */
#include "EventHandlers.h"

#include "Application.h"

void ConnectClick(QAbstractButton* button, std::function<void()> handler)
{
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [handler = std::move(handler)] { Application::Guarded(handler); });
}
