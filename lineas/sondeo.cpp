// traza --lineas's own way of following the lines: the copies of the
// programs with a probe before each line (sondas/), which traza's CMake build
// puts in the core, note each stop as data while a line's calls run, and
// this hands them to the trace as the stops of its step. The one-line build
// runs the programs themselves and has no probes; it says so, and gdb remains.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../nucleo/paradas.h"
#include "lineas.h"

#ifdef ENLACE_CON_SONDAS
#include "sondas/sondas.h"
#endif

namespace traza {

#ifdef ENLACE_CON_SONDAS

Depurador depuradorPorDefecto() { return Depurador::sondas; }

namespace {

class ConSondas : public FuenteDeParadas {
public:
    explicit ConSondas(std::size_t tope) : grabacion(tope) { grabacion.grabar(false); }

    void grabar(bool si) override {
        if (si) {
            grabacion.vaciar();  // the step before was drawn: its stops go
        }
        grabacion.grabar(si);
    }

    bool abrirPaso(const Paso&, std::size_t& cuantas, std::string& error) override {
        if (grabacion.sinMemoria()) {
            error =
                "traza: las operaciones dan demasiadas paradas para seguirlas línea por "
                "línea\n";
            return false;
        }
        cuantas = grabacion.cuantas();
        return true;
    }

    const Parada& parada(std::size_t i) override {
        const sondas::Apunte& a = grabacion.apunte(i);
        actual.paso = a.paso;
        actual.archivo = a.archivo->nombre;
        actual.linea = a.linea;
        if (a.linea > 0 && a.linea <= a.archivo->cuantas) {
            actual.texto = a.archivo->lineas[a.linea - 1];
        } else {
            actual.texto.clear();
        }
        Foto& foto = actual.foto;
        foto.valores.assign(grabacion.valores() + a.desde, grabacion.valores() + a.desde + a.nodos);
        foto.raiz = a.raiz;
        foto.q = a.q;
        std::size_t cuantos = 0;
        const sondas::Propio* propios = grabacion.propios(i, cuantos);
        foto.miembros.clear();
        foto.enteros.clear();
        for (std::size_t j = 0; j < cuantos; j++) {
            if (propios[j].entero) {
                foto.enteros.emplace_back(propios[j].nombre, propios[j].valor);
            } else {
                foto.miembros.emplace_back(propios[j].nombre, propios[j].donde);
            }
        }
        const sondas::LocalApuntado* locales = grabacion.locales(i, cuantos);
        foto.locales.clear();
        foto.enlaces.clear();
        for (std::size_t j = 0; j < cuantos; j++) {
            const sondas::LocalApuntado& l = locales[j];
            std::string nombre = l.nombre;
            if (l.funcion != nullptr) {
                nombre.append(" (de ").append(l.funcion).append(")");
            }
            if (l.doble) {
                Destino destino;
                destino.estado = l.destino;
                destino.posicion = l.posicion;
                destino.nombre = l.miembro != nullptr ? l.miembro : "";
                foto.enlaces.emplace_back(std::move(nombre), std::move(destino));
            } else {
                foto.locales.emplace_back(std::move(nombre), l.donde);
            }
        }
        return actual;
    }

private:
    sondas::Grabacion grabacion;
    Parada actual;
};

}  // namespace

std::unique_ptr<FuenteDeParadas> conSondas(std::size_t tope, std::ostream& errores) {
    if (sondas::SinSondas::sin() != nullptr) {
        errores << "traza: no se pudieron poner sondas en el programa (" << sondas::SinSondas::sin()
                << "); con --depurador gdb, gdb sigue sus líneas.\n";
        return nullptr;
    }
    // As the gdb engine does: a file edited since its copy was built runs
    // other lines than it shows.
    for (const sondas::Origen* const* o = sondas::Origen::todos(); *o != nullptr; ++o) {
        if ((*o)->cambio()) {
            errores << "traza: aviso: " << (*o)->ruta
                    << " cambió después de compilar traza, y las líneas que se muestran pueden no "
                       "ser las que corren; vuelve a compilar (cmake --build --preset programs).\n";
        }
    }
    return std::make_unique<ConSondas>(tope);
}

#else

Depurador depuradorPorDefecto() { return Depurador::gdb; }

std::unique_ptr<FuenteDeParadas> conSondas(std::size_t, std::ostream& errores) {
#ifdef _WIN32
    errores << "traza: para seguir las líneas en Windows, traza necesita sus sondas, y esta se "
               "compiló sin ellas (la compilación de una línea no las tiene): compílala con "
               "CMake, como dice LEEME.md.\n";
#else
    errores << "traza: esta traza se compiló sin sondas (la compilación de una línea no las "
               "tiene): para seguir las líneas sin gdb, compílala con CMake.\n";
#endif
    return nullptr;
}

#endif

}  // namespace traza
