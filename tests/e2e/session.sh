#!/usr/bin/env bash
# Lance une commande dans une session de bureau virtuelle : serveur X (Xvfb),
# gestionnaire de fenêtres (openbox, sans lui une boîte ouverte n'a pas le
# clavier), bus d'accessibilité (AT-SPI), dossiers personnels temporaires,
# locale française. Usage : session.sh COMMANDE [ARGUMENTS…]
# À lancer sous « dbus-run-session -- » (un bus de session privé par essai).
# KALVORA_ECRAN donne la taille de l'écran (1280x1024 par défaut).
set -euo pipefail

# Le serveur choisit lui-même un numéro d'affichage libre et l'écrit : deux
# sessions lancées en même temps n'en prennent jamais un seul.
NUMERO="$(mktemp)"
ECRAN="${KALVORA_ECRAN:-1280x1024}"
Xvfb -displayfd 3 -screen 0 "${ECRAN}x24" -nolisten tcp 3>"$NUMERO" >/dev/null 2>&1 &
PID_X=$!
PIDS=("$PID_X")
arreter() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -f "$NUMERO"
}
trap arreter EXIT
for _ in $(seq 1 100); do
  [ -s "$NUMERO" ] && break
  sleep 0.1
done
AFFICHAGE=":$(head -n1 "$NUMERO" | tr -d '[:space:]')"
[ "$AFFICHAGE" != ":" ] || { echo "Xvfb n'a pas démarré" >&2; exit 1; }
export DISPLAY="$AFFICHAGE"
for _ in $(seq 1 300); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done

# Le gestionnaire de fenêtres est prêt quand il s'annonce sur la racine ;
# une machine chargée peut lui demander plusieurs secondes. S'il s'est
# arrêté sans s'annoncer (serveur X encore lent à répondre), il est relancé :
# sans lui, aucune fenêtre ne peut être activée.
wm_pret() { xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW; }
for essai in 1 2 3; do
  openbox --sm-disable >/dev/null 2>&1 &
  PID_WM=$!
  PIDS+=("$PID_WM")
  for _ in $(seq 1 200); do
    wm_pret && break
    kill -0 "$PID_WM" 2>/dev/null || break
    sleep 0.1
  done
  wm_pret && break
  kill "$PID_WM" 2>/dev/null || true
  echo "gestionnaire de fenêtres pas prêt (essai $essai), relancé" >&2
done
wm_pret || { echo "le gestionnaire de fenêtres ne s'est pas annoncé" >&2; exit 1; }
if [ -x /usr/libexec/at-spi-bus-launcher ]; then
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  PIDS+=($!)
fi
sleep 1

MAISON="$(mktemp -d)"
export HOME="$MAISON/home" XDG_CONFIG_HOME="$MAISON/config" XDG_DATA_HOME="$MAISON/data"
export XDG_RUNTIME_DIR="$MAISON/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8
"$@"
