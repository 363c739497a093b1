#pragma once
#include "CadastroAtendimentos.h"

// What TFormAtendimento's record hooks and its actions share (CadastroAtendimentos.cpp,
// CadastroAtendimentosAcoes.cpp): the screen, the names beside the codes and the exam
// row as it stood when its change began.
struct TFormAtendimento::Estado {
    TFormAtendimento *tela = nullptr;
    QSqlDatabase db;
    RegrasAtendimento::NomesListas nomes;
    RegrasAtendimento::LinhaExame linha;          // the exam row as it stands in this edit
    RegrasAtendimento::Centavos lembradoDesconto = 0;
    RegrasAtendimento::Centavos lembradoSubtotal = 0;
    bool recalculando = false;
};
