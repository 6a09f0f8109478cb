// What the game's host calls do in the page (hosts/web/services/page_services_browser.cpp calls these):
// links open in a new tab, the share link goes to the browser's share sheet (or is copied),
// texts and the sandbox store are the page's dialog. Each returns a promise that settles once
// the player is done with it.
'use strict';

window.wingbeatPage = (() => {
  const dialog = window.wingbeatDialog;

  // A new tab, cut off from this page. A blocked pop-up leaves the link to copy.
  async function openLink(url) {
    const tab = window.open(url, '_blank');
    if (tab) {
      tab.opener = null;
      return 'opened';
    }
    await dialog.show({
      title: 'Open the link',
      text: 'Copy the link:',
      link: url,
      buttons: [{ label: 'Done', value: 'done', primary: true }],
      cancel: 'done',
    });
    return 'offered';
  }

  // The link copied, said so, and offered to open; where copying is not allowed, the link is
  // shown selected for the player to copy.
  async function copyLink(url) {
    let copied = true;
    try {
      await navigator.clipboard.writeText(url);
    } catch {
      copied = false;
    }
    const answer = await dialog.show({
      title: copied ? 'Link copied' : 'Share Wingbeat',
      text: copied ? url : 'Copy the link:',
      link: copied ? '' : url,
      buttons: [
        { label: 'Open', value: 'open' },
        { label: 'OK', value: 'ok', primary: true },
      ],
      cancel: 'ok',
    });
    if (answer === 'open') await openLink(url);
    return copied ? 'copied' : 'offered';
  }

  // The system's share sheet where the browser has one; else the link is copied.
  async function shareLink(url) {
    const shared = { title: 'Wingbeat', url };
    if (navigator.share && (!navigator.canShare || navigator.canShare(shared))) {
      try {
        await navigator.share(shared);
        return 'shared';
      } catch (error) {
        // The player closed the sheet: nothing more to do.
        if (error.name === 'AbortError') return 'cancelled';
      }
    }
    return copyLink(url);
  }

  function presentText(title, text) {
    return dialog.show({
      title,
      text,
      monospace: true,
      buttons: [{ label: 'OK', value: 'ok', primary: true }],
      cancel: 'ok',
    });
  }

  // The sandbox store's offer of its one product; resolves with the plays bought, 0 for no.
  async function offerProduct(plays, priceText) {
    const answer = await dialog.show({
      title: 'Wingbeat store',
      text: `Buy ${plays} more plays? ${priceText}: nothing is charged.`,
      buttons: [
        { label: 'Cancel', value: '0' },
        { label: `Buy ${plays} plays`, value: String(plays), primary: true },
      ],
      cancel: '0',
    });
    return Number(answer) || 0;
  }

  return { openLink, shareLink, presentText, offerProduct };
})();
