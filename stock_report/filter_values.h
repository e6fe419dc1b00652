// The filter edits read the way the before-open handlers and the run driver read them: a code as a whole
// number (to decide whether its segment goes on) and as a floating-point number (the value bound). A text that
// is not a number raises est03::ConversionError, which reaches the application-wide error path.
#pragma once

#include <QLineEdit>
#include <QString>

#include "db/variant.h"

namespace est03::ui {

inline int EditInteger(const QLineEdit* edit) { return Variant(edit->text().toStdString()).toInt(); }

inline double EditFloat(const QLineEdit* edit) { return Variant(edit->text().toStdString()).toDouble(); }

}  // namespace est03::ui
