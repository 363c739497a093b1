#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QWidget;

// Hints of the whole application (installed on qApp): tool tips in "Times New Romam",
// 10 points, bold, visible for 50 seconds; and the hint of the control under the
// mouse handed to MostraDica (the main window writes it into status panel 0).
class FormataDica : public QObject
{
    Q_OBJECT
public:
    static constexpr int DuracaoMs = 50000;

    explicit FormataDica(QObject *parent = nullptr);
    std::function<void(const QString &)> MostraDica;

    // The control's hint as a status line: its status tip or else its tool tip (as
    // plain text), taken from the nearest parent that has one.
    static QString DicaDe(const QWidget *w);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
};
