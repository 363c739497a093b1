/*
 * Gives the clock as the frozen moment when one is set, otherwise the system time moved by the
 * stored offset, with milliseconds cut so values compare at second precision.
 */
#include "Relogio.h"

namespace {
qint64 deslocamento = 0;
QDateTime fixo;
}

QDateTime Relogio::Agora()
{
    QDateTime t = fixo.isValid() ? fixo : QDateTime::currentDateTime().addSecs(deslocamento);
    const QTime h = t.time();
    t.setTime(QTime(h.hour(), h.minute(), h.second()));
    return t;
}

QDate Relogio::Hoje() { return Agora().date(); }
void Relogio::DefineDeslocamento(qint64 segundos) { deslocamento = segundos; }
qint64 Relogio::Deslocamento() { return deslocamento; }
void Relogio::Fixa(const QDateTime &momento) { fixo = momento; }
