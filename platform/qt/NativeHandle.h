// On Qt a control or window is a widget.
#pragma once

class QWidget;
using NativeHandle = QWidget*;
