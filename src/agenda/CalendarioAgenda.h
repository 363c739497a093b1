#pragma once
#include "Relatorio.h"
#include <QDate>
#include <QSqlDatabase>

// The month calendar of the personal agenda: a landscape Letter page of seven columns,
// Sunday to Saturday, one cell per day with that day's items, for the month of 'inicio'.
// 'usuario' -1: every user's items, each with its owner's name.
struct CalendarioAgenda {
    QDate inicio;
    qint64 usuario = -1;
    QString nomeUsuario;
    QDateTime emitidoEm;

    // The paper and title of the calendar (the preview and the PDF use it).
    Relatorio Papel() const;
    QList<PaginaRelatorio> Paginas(const QSqlDatabase &db = QSqlDatabase::database()) const;
};
