#pragma once
#include "FiltrosTecla.h"
#include <QMetaType>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>

// The kind of value a column holds, as the screens treat it.
enum class TipoDado {
    Automatico, // taken from what the engine reports for the column
    Texto,
    Inteiro,    // small, regular and large integers
    Decimal,    // numeric(p,s), money, floating point
    Data,       // a date (stored as a date-time at 00:00:00)
    DataHora,
    Memo,       // long text
    Binario     // pictures and files
};

// One column of a record set: its name as the table spells it, its title on grids and
// labels, and its kind. A column with a calculation is not read from the database: its
// value is computed from the row (it cannot order a list). A column whose values are
// kept without the literals of an edit mask (CNPJ, CPF, phones, CEP) names that mask, so
// that a search on it ignores the literals typed.
//
// Values are kept in memory in one form per kind, whatever the engine returned:
// Texto/Memo QString, Inteiro qlonglong, Decimal a QString with a point and exactly
// 'decimais' places ("10.50"), Data/DataHora QDateTime, Binario QByteArray; a NULL is an
// invalid QVariant.
struct ColunaRegistro {
    ColunaRegistro() = default;
    ColunaRegistro(const QString &coluna, const QString &titulo = QString(), TipoDado tipo = TipoDado::Automatico,
                   int decimais = 2, int largura = 0, std::function<QVariant(const QSqlRecord &)> calcula = {})
        : coluna(coluna), titulo(titulo), tipo(tipo), decimais(decimais), largura(largura), calcula(std::move(calcula))
    {
    }

    QString coluna;
    QString titulo;
    TipoDado tipo = TipoDado::Automatico;
    int decimais = 2;
    int largura = 0;   // grid width in characters; 0 sizes the column to its title
    std::function<QVariant(const QSqlRecord &linha)> calcula;
    QString mascara;   // edit mask of Mascaras.h ("99.999.999/9999-99;0; ")
    // A child page's grid lets this column be typed in its cells; the value is saved
    // as an edit of that row (the row's own checks and hooks).
    bool editavel = false;

    ColunaRegistro &Mascara(const QString &m)
    {
        mascara = m;
        return *this;
    }
    ColunaRegistro &Editavel()
    {
        editavel = true;
        return *this;
    }
    bool Calculada() const { return static_cast<bool>(calcula); }
    QString Titulo() const { return titulo.isEmpty() ? coluna : titulo; }

    // What a kind is for a value type the engine reports.
    static TipoDado TipoDe(QMetaType tipo);
    // The key filter of a kind (the search box and numeric fields use it).
    static TipoCampo TipoTecla(TipoDado tipo);
    static bool Numerico(TipoDado tipo) { return tipo == TipoDado::Inteiro || tipo == TipoDado::Decimal; }

    // A value as the engine returned it, in its memory form.
    static QVariant Normaliza(const QVariant &bruto, TipoDado tipo, int decimais = 2);
    // A value as grids show it ("10,50", "05/03/2026", "05/03/2026 14:30:00").
    static QString Exibe(const QVariant &valor, TipoDado tipo, int decimais = 2);
    // A value as an edit field holds it (no thousands separators).
    static QString TextoEdicao(const QVariant &valor, TipoDado tipo, int decimais = 2);
    // What a person typed, in memory form. Empty or blank (an empty date mask) gives
    // NULL; *ok is false for a text that is not a value of that kind.
    static QVariant Le(const QString &texto, TipoDado tipo, int decimais = 2, bool *ok = nullptr);
    // The value bound to a statement: dates as "yyyy-MM-dd HH:mm:ss" text (never a
    // QDateTime, which the embedded engine would store in another form), decimals as
    // text with a point, NULL as a typed null.
    static QVariant ParaGravar(const QVariant &valor, TipoDado tipo);
    // Reads a decimal typed with a comma or a point ("1.234,5", "10,5", "10.5").
    static bool LeDecimal(const QString &texto, double *valor);
    // A number in a display format: the digits' pattern written with "#", "0", "," (group
    // the thousands) and "." (the decimals that follow), any other text before or after
    // it kept as it is, shown with the Brazilian separators ("R$#,###,##0.00" gives
    // "R$1.234,50", "-R$0,75"). Empty for NULL or a text that is not a number.
    static QString FormataNumero(const QVariant &valor, const QString &formato);
};
