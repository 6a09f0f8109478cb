// The page's one dialog (the store, the leaderboard, tips, a link to copy): a modal <dialog>
// over the game, so the canvas takes no tap while it is open. One at a time.
'use strict';

window.wingbeatDialog = (() => {
  const dialog = document.getElementById('host-dialog');
  const title = document.getElementById('host-dialog-title');
  const text = document.getElementById('host-dialog-text');
  const link = document.getElementById('host-dialog-link');
  const buttons = document.getElementById('host-dialog-buttons');
  // Esc (and a dialog closed any other way than by a button) answers this.
  let cancelValue = '';

  // The game listens for keys on the whole window and stops their default actions; keys typed
  // in the dialog (Enter on a button, Esc) are the dialog's.
  for (const type of ['keydown', 'keypress', 'keyup']) {
    dialog.addEventListener(type, (event) => event.stopPropagation());
  }

  function close() {
    if (dialog.open) dialog.close(cancelValue);
  }

  // Shows { title, text, monospace, link, buttons: [{ label, value, primary }], cancel } and
  // resolves with the value of the button pressed, or `cancel` when the dialog is dismissed.
  // A link is shown selected in a read-only field, for the player to copy.
  function show(content) {
    close();
    title.textContent = content.title;
    text.textContent = content.text || '';
    text.classList.toggle('table', Boolean(content.monospace));
    link.hidden = !content.link;
    link.value = content.link || '';
    buttons.replaceChildren(
      ...content.buttons.map((button) => {
        const element = document.createElement('button');
        element.value = button.value;
        element.textContent = button.label;
        if (button.primary) element.className = 'primary';
        return element;
      }),
    );
    cancelValue = content.cancel;
    dialog.returnValue = cancelValue;
    return new Promise((resolve) => {
      dialog.addEventListener('close', () => resolve(dialog.returnValue), { once: true });
      dialog.showModal();
      if (content.link) link.select();
      else buttons.querySelector('.primary, button')?.focus();
    });
  }

  return { show, close, isOpen: () => dialog.open };
})();
