#pragma once
#include <QObject>

class QWidget;

// Keys of the whole application (installed on qApp): Enter moves to the next field
// like Tab; in edits, combo boxes and spin/date boxes Down moves to the next field
// and Up to the previous one. Memos, check boxes and radio buttons keep their keys;
// a focused push button is clicked by Enter; grids keep their arrows (Enter acts as
// Tab inside them, moving to the next cell). Popups (a combo box's open list, menus,
// completers) and the toolkit's standard dialogs (files, message boxes...) are left
// alone.
class TrataTeclas : public QObject
{
    Q_OBJECT
public:
    enum class Controle { Memo, Botao, Marcacao, Grade, Campo, Outro };

    explicit TrataTeclas(QObject *parent = nullptr);
    static Controle Classifica(const QWidget *foco);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    static void proximo(QWidget *foco, bool avancar);
};
