// TFormAtendimento's actions: opening an attendance by its number, the exam-type dialog,
// another performing doctor, the result files, the patient's medical record and the
// exam guide.
#include "CadastroAtendimentosEstado.h"
#include "BuscasAtendimento.h"
#include "ConjuntoRegistros.h"
#include "Dialeto.h"
#include "GanchosAcesso.h"
#include "GradeRegistros.h"
#include "GuiaExames.h"
#include "Lancador.h"
#include "Mensagens.h"
#include "PaginaFilha.h"
#include "PainelPesquisa.h"
#include "PesquisaLista.h"
#include "Prontuario.h"
#include "RegistroEditavel.h"
#include "Sessao.h"
#include "TFormSelTiposExamesConsulta.h"
#include "TFormVisualizacao.h"
#include "Telas.h"
#include "Validacoes.h"
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

using namespace RegrasAtendimento;

namespace {

// Returns an empty string when the dialog is cancelled, which AdicionaAnexo treats as giving up.
QString escolheArquivoPadrao(QWidget *pai)
{
    return QFileDialog::getOpenFileName(pai, QStringLiteral("Abrir"));
}

} // namespace

// A static that can be replaced; AdicionaAnexo checks that it is set before calling it.
std::function<QString(QWidget *)> TFormAtendimento::EscolheArquivo = escolheArquivoPadrao;

void TFormAtendimento::buscaPorNumero(const QString &n)
{
    // as a click on the title "Número": the search column, its label and the order (a
    // list never read yet is opened empty first, so that it knows its columns)
    if (!Registro()->Lista()->Aberto())
        Registro()->Pesquisa()->AbreVazia();
    // The title click is emitted only when the search column differs, so the title-click handling
    // does not run again when Número is already the search column.
    if (Registro()->Pesquisa()->ColunaBusca() != cNumero)
        emit Pesquisa()->Grade()->tituloClicado(cNumero);
    Pesquisa()->CaixaBusca()->setText(n);
}

void TFormAtendimento::MostraNumero(const QString &numero)
{
    const QString n = numero.trimmed();
    if (n.isEmpty())
        return;
    buscaPorNumero(n);
    // Stops the search box's timer so the search runs here, at once, rather than when the timer
    // fires.
    Pesquisa()->Temporizador()->stop();
    Registro()->Pesquisa()->Busca(n);
    // The list is positioned only when the text reads as a number: "123" locates Número 123, while
    // non-numeric text is only searched.
    if (const auto numero = InteiroSQL(n))
        Registro()->Lista()->Localiza(cNumero, *numero);
    Paginas()->setCurrentWidget(PaginaManutencao());
    Registro()->CarregaEscolhido(true);
}

bool TFormAtendimento::SolicitaExames()
{
    RegistroEditavel *r = Registro();
    if (!parentEmEdicao() || r->Codigo() == -1)
        return false;
    if (!GanchosAcesso::Permite(r->Definicao().tela, QStringLiteral("I")))
        return false;
    // A consultation keeps doctor 0 and company -1. An exam attendance takes the chosen doctor and
    // the company code, or 0 when that code cannot be read.
    qint64 medico = 0;
    qint64 empresaCodigo = -1;
    if (tipo == Tipo::Exame) {
        Sessao::LimpaAreaTroca();
        const auto m = BuscasAtendimento::EscolheMedico(r->Banco());
        if (!m)
            return false;
        medico = *m;
        empresaCodigo = LeCodigo(r->Valor(cEmpresa)).value_or(0);
    }
    // Slots 1 to 5 of the exchange area carry the attendance, doctor, kind, company and date to
    // the dialog; they are cleared again after it closes.
    Sessao::LimpaAreaTroca();
    Sessao::AreaTroca(1) = r->Codigo();
    Sessao::AreaTroca(2) = medico;
    Sessao::AreaTroca(3) = tipo == Tipo::Exame ? QStringLiteral("Exames") : QStringLiteral("Consultas");
    Sessao::AreaTroca(4) = empresaCodigo;
    Sessao::AreaTroca(5) = r->Valor(cData).toDateTime();
    AbreTelaModal(new TFormSelTiposExamesConsulta(nullptr, r->Banco()));
    // The names are reloaded and both child lists follow the parent again, so rows added by the
    // dialog show up before the totals are recomputed.
    estado->nomes.Carrega(estado->db);
    exames->Registro()->AcompanhaPai(true);
    resultados->Registro()->AcompanhaPai(true);
    mostraTotais();
    Sessao::LimpaAreaTroca();
    return true;
}

bool TFormAtendimento::AlteraMedicoExame()
{
    RegistroEditavel *re = exames->Registro();
    if (tipo != Tipo::Exame || !parentEmEdicao() || re->EstadoEdicao() != RegistroEditavel::Navegando
        || re->Lista()->Vazio())
        return false;
    if (!GanchosAcesso::Permite(Registro()->Definicao().tela, QStringLiteral("A")))
        return false;
    // The row's sequence is kept here so that the list can return to the same exam once it is
    // reloaded.
    const qint64 seq = re->Codigo();
    re->AcompanhaPai(true);
    const auto m = BuscasAtendimento::EscolheMedico(Registro()->Banco());
    if (!m)
        return false;
    const bool todos = re->Lista()->Quantidade() > 1
                       && MsgConfirma(QStringLiteral("Deseja alterar todos os exames para esse mesmo médico ?"));
    // Passing -1 instead of the row's sequence applies the doctor to every exam. The question is
    // asked only when there is more than one row.
    if (!AlteraMedico(Registro()->Banco(), Registro()->Codigo(), todos ? -1 : int(seq), *m,
                      Registro()->Valor(cData).toDateTime(), objectName()))
        return false;
    estado->nomes.Carrega(estado->db);
    re->AcompanhaPai(true);
    re->Lista()->Localiza(QStringLiteral("ConsExSeq"), seq);
    return true;
}

bool TFormAtendimento::AdicionaAnexo()
{
    RegistroEditavel *re = exames->Registro();
    RegistroEditavel *ra = resultados->Registro();
    if (!parentEmEdicao() || re->Lista()->Vazio() || re->EstadoEdicao() != RegistroEditavel::Navegando)
        return false;
    const auto tipoExame = LeCodigo(re->Valor(QStringLiteral("TECodigo")));
    if (!tipoExame)
        return false;
    if (!MsgConfirma(QStringLiteral("Deseja anexar o resultado para o seguinte Exame :") + estado->nomes.TipoExame(*tipoExame)
                     + QStringLiteral(" ?")))
        return false;
    const QString arquivo = EscolheArquivo ? EscolheArquivo(this) : QString();
    if (arquivo.isEmpty())
        return false;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        MsgAviso(QStringLiteral("Não foi possível abrir o arquivo."));
        return false;
    }
    // The whole file is read before the insert starts, so a file that cannot be read leaves no new
    // row behind.
    const QByteArray bytes = f.readAll();
    f.close();
    if (!ra->Incluir())
        return false;
    ra->DefineValor(QStringLiteral("TECodigo"), *tipoExame);
    // Only the file name is stored, cut to 100 characters.
    ra->DefineValor(QStringLiteral("ConsAnArquivoNome"), QFileInfo(arquivo).fileName().left(100));
    ra->DefineValor(QStringLiteral("ConsAnArquivo"), bytes);
    if (!ra->Gravar()) {
        // A failed save discards the new row so the result list is not left in insert state.
        ra->Descartar();
        return false;
    }
    return true;
}

bool TFormAtendimento::AbreAnexo()
{
    RegistroEditavel *ra = resultados->Registro();
    if (ra->Lista()->Vazio() || ra->EstadoEdicao() != RegistroEditavel::Navegando)
        return false;
    if (!GanchosAcesso::Permite(ra->Definicao().tela, QStringLiteral("V")))
        return false;
    // An empty path means the copy was not written; a message is shown only when one is given.
    const AnexoGravado g = GravaAnexo(ra->Banco(), Registro()->Codigo(), ra->Codigo(), PastaExames(), objectName());
    if (g.caminho.isEmpty()) {
        if (!g.mensagem.isEmpty())
            MsgAviso(g.mensagem);
        return false;
    }
    const QString caminho = g.caminho;
    const bool aberto = LancadorAtual()->AbreUrl(QUrl::fromLocalFile(caminho));
    // the copy goes once the desktop's program has had it
    QTimer::singleShot(1500, [caminho] { QFile::remove(caminho); });
    return aberto;
}

bool TFormAtendimento::AbreProntuarioPaciente()
{
    RegistroEditavel *r = Registro();
    if (!r->Manutencao()->Aberto() || r->Manutencao()->Vazio())
        return false;
    const auto p = LeCodigo(r->Valor(cPaciente));
    if (!p)
        return false;
    Sessao::LimpaAreaTroca();
    return AbreProntuario(*p) != nullptr;
}

bool TFormAtendimento::ImprimeGuia()
{
    const QString titulo = QStringLiteral("Guia de exames");
    // Previews with the same title are closed first, even when no guide is produced.
    FechaVisualizacoes(titulo);
    RegistroEditavel *r = Registro();
    // A code below 1 excludes a new attendance still under its temporary negative number.
    if (tipo != Tipo::Exame || r->EstadoEdicao() != RegistroEditavel::Navegando || !r->Manutencao()->Aberto()
        || r->Manutencao()->Vazio() || r->Codigo() < 1)
        return false;
    Relatorio rel;
    if (!MontaGuiaExames(r->Banco(), r->Codigo(), rel, objectName()))
        return false;
    return PreparaRelatorio(rel, titulo) != nullptr;
}

