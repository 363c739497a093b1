#pragma once
#include <QDateTime>

// The workstation's "current date and time": the system clock plus the offset to the
// database server measured when connecting. The operating system clock is never set.
class Relogio
{
public:
    static QDateTime Agora();          // to the second
    static QDate Hoje();
    static void DefineDeslocamento(qint64 segundos);
    static qint64 Deslocamento();
    // Tests freeze the clock at a moment; an invalid value unfreezes it.
    static void Fixa(const QDateTime &momento);
};
