#pragma once
#include <QSqlDatabase>
#include <QWidget>

class CampoBusca;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

// "Unificação de cidades": the kept city ("Cidade Padrão": code box, search button and
// its name), the available and the chosen cities with the buttons that move an item
// from one list to the other, "Unificar" and "&Sair". The merging itself is
// UnificacaoCidades.
class TFormUnificacaoCidades : public QWidget
{
    Q_OBJECT
public:
    explicit TFormUnificacaoCidades(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());

    QLineEdit *CaixaCodigo() const { return codigo; }
    QToolButton *BotaoSelecao() const { return selecao; }
    QLabel *RotuloNome() const { return nome; }
    QListWidget *ListaDisponiveis() const { return disponiveis; }
    QListWidget *ListaEscolhidas() const { return escolhidas; }
    QPushButton *BotaoEscolhe() const { return escolhe; }
    QPushButton *BotaoDevolve() const { return devolve; }
    QPushButton *BotaoUnificar() const { return unificar; }
    QPushButton *BotaoSair() const { return sair; }

    // Fills the available list from the registry and empties the other one.
    void Preenche();
    // Moves the selected item of one list to the end of the other.
    static void Move(QListWidget *de, QListWidget *para);
    // Leaving the code box (a lookup field): the city's name, or "Cidade não Cadastrada!"
    // with the focus back in the box.
    bool ConfereCodigo();
    void Unificar();

private:
    QSqlDatabase db;
    CampoBusca *cidade;
    QLineEdit *codigo;
    QToolButton *selecao;
    QLabel *nome;
    QListWidget *disponiveis;
    QListWidget *escolhidas;
    QPushButton *escolhe;
    QPushButton *devolve;
    QPushButton *unificar;
    QPushButton *sair;
};
