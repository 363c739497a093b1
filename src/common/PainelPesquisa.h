#pragma once
#include "ColunaRegistro.h"
#include <QWidget>

class GradeRegistros;
class PesquisaLista;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTimer;

// The search group " Localizar : " (a label naming the search column, the search box,
// "Todos", and where asked a date box for date columns) above the grid of a list. Typing restarts a timer; when it fires the list is
// searched (PesquisaLista). A click on a column title orders the list by it and the
// focus returns to the search box. The box takes every printable character while the
// search column holds text (the text reaches the SQL only as a quoted literal, so
// "O'BRIEN" and "ANTÔNIO" are searched as typed); on a numeric column keys typed or
// pasted pass that kind's key filter.
class PainelPesquisa : public QWidget
{
    Q_OBJECT
public:
    struct Opcoes {
        int intervalo = 500;          // ms of pause in typing
        bool maiusculas = false;      // the box converts to upper case
        int tamanhoMaximo = 0;        // characters (0: no limit)
        bool filtraTeclas = true;     // numeric search columns filter their keys
        bool limpaAoFocar = false;
        QString rotulo;               // first label (default: from the search column)
        // A date box takes the place of the search box while the search column holds
        // dates, and the list waits this long after it changed (0: no date box, dates are
        // typed in the search box).
        int intervaloData = 0;
    };

    PainelPesquisa(PesquisaLista *pesquisa, const QList<ColunaRegistro> &colunas, const Opcoes &opcoes,
                   QWidget *parent = nullptr);

    PesquisaLista *Pesquisa() const { return pesquisa; }
    QGroupBox *Grupo() const { return grupo; }
    QLabel *Rotulo() const { return rotulo; }
    QLineEdit *CaixaBusca() const { return busca; }
    QLineEdit *CaixaData() const { return data; }
    QCheckBox *CaixaTodos() const { return todos; }
    GradeRegistros *Grade() const { return grade; }
    QTimer *Temporizador() const { return temporizador; }

    // Runs the timer once with this interval (the first listing).
    void Agenda(int ms);
    // What the timer does when it fires.
    void Executa();
    void FocaBusca();

signals:
    void linhaEscolhida();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void tituloClicado(const QString &coluna);
    TipoCampo tipoTecla() const;
    bool aceita(QChar c) const;
    bool buscaPorData() const;
    void mostraCaixas();

    PesquisaLista *pesquisa;
    Opcoes opcoes;
    QGroupBox *grupo;
    QLabel *rotulo;
    QLineEdit *busca;
    QLineEdit *data = nullptr;
    QCheckBox *todos;
    GradeRegistros *grade;
    QTimer *temporizador;
};
