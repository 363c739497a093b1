#pragma once
#include "Relatorio.h"
#include "TFormCadastro.h"

class CampoBusca;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

// "Agenda pessoal": each user's appointments and to-do items of a period, with their
// reminders (given by the main window), a printed list and a month calendar.
class TFormAgenda : public TFormCadastro
{
    Q_OBJECT
public:
    explicit TFormAgenda(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());

    // The period, the hours and the user filter as the reminder sets them.
    void DefineFiltro(const QDate &inicio, const QDate &fim, const QString &horaInicio, const QString &horaFim,
                      qint64 usuario);
    // "Filtrar": false when the period is refused.
    bool Filtrar();
    // "Visualizar" then the choice of the print panel.
    void Visualizar();
    void ImprimeAgenda();
    void ImprimeCalendario();
    // "OK": the item shown is done.
    bool Concluir();
    // The calendar of the period's start as the preview shows it.
    QList<PaginaRelatorio> PaginasCalendario() const;
    Relatorio RelatorioAgenda() const;

    QLineEdit *DataInicioFiltro() const { return edDataIni; }
    QLineEdit *HoraInicioFiltro() const { return edHoraIni; }
    QLineEdit *DataFimFiltro() const { return edDataFim; }
    QLineEdit *HoraFimFiltro() const { return edHoraFim; }
    CampoBusca *UsuarioFiltro() const { return usuarioFiltro; }
    QLineEdit *DataInicio() const { return edInicio; }
    QLineEdit *HoraInicio() const { return edHoraInicioItem; }
    QLineEdit *DataTermino() const { return edTermino; }
    QLineEdit *HoraTermino() const { return edHoraTerminoItem; }
    QGroupBox *PainelImpressao() const { return painelImpressao; }
    QRadioButton *OpcaoCalendario() const { return rbCalendario; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    static DefinicaoCadastro Definicao(TFormAgenda *tela);
    bool confereGravacao(RegistroEditavel &r);
    void preencheCaixas();
    void constroiListagem();
    void constroiManutencao();
    QColor corLinha(int linha) const;
    bool saiHora(QLineEdit *caixa);

    CampoBusca *usuarioFiltro = nullptr;
    QLineEdit *edDataIni = nullptr, *edHoraIni = nullptr, *edDataFim = nullptr, *edHoraFim = nullptr;
    QLineEdit *edInicio = nullptr, *edHoraInicioItem = nullptr, *edTermino = nullptr, *edHoraTerminoItem = nullptr;
    QPlainTextEdit *descricao = nullptr;
    QGroupBox *painelImpressao = nullptr;
    QRadioButton *rbAgenda = nullptr, *rbCalendario = nullptr;
    QLabel *relogio = nullptr;
    QPushButton *btOk = nullptr;
};
