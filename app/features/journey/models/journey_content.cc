// The checklist's built-in content. Texts are the app's own; keep them exactly as they are.
#include "app/features/journey/models/journey_step.h"

namespace veltaro {

// Returns the steps in reading order, from the bank account to the share transfer. The order
// carries meaning: step_2 asks for the bank details "Got From Step 1", and step_3 asks for the
// BOID number that step_2's instructions produce, so moving or renumbering an entry also means
// checking the texts that refer back. Callers share one read-only list. A reference to it, or to a
// step inside it, stays valid until the program's statics are destroyed at exit; a caller that
// wants to alter a step has to copy it first.
const std::vector<JourneyStep>& journeySteps() {
  // Entries are filled by position: id, title, subtitle, sections, then an optional closing text,
  // which only step_1 and step_2 have. A section pairs a title with its blocks, and a block is an
  // optional heading plus a text; in step_1, "How to Open?" holds a block without a heading
  // followed by one headed "Note". Neighbouring string literals are joined with nothing between
  // them, so a piece that breaks between words needs its trailing space. Lists are plain text with
  // \n and typed numbers, so inserting a point means renumbering by hand. The Nepali words,
  // bullets and dashes need the file's encoding preserved.
  static const std::vector<JourneyStep> kSteps = {
      {"step_1",
       "Bank Account",
       "Foundation of your investment",
       {
           {"Why is this needed?",
            {
                {std::nullopt,
                 "Share market ma enter garna bank account ekdam essential hunxa, kina vane sabai "
                 "financial activity yehi bata manage hunxa. IPO apply garda C-ASBA system le "
                 "paisa bank bata temporarily block garxa, ani shares allot vayepaxi matra deduct "
                 "hunxa. Secondary market ma trading garda pani broker lai fund transfer garna "
                 "bank nai use garinxa, ra shares bechda paisa directly bank account mai aauxa. So "
                 "bank account bina share market ma safely enter garna ra transaction handle garna "
                 "sakdaina — this is your main financial base."},
            }},
           {"Documents Needed",
            {
                {std::nullopt,
                 "• Citizenship Certificate (नागरिकता)\n• National ID (राष्ट्रिय परिचयपत्र)\n• "
                 "Passport-size Photo (2 Copies)\n• Registered Phone Number\n• Email address\n• "
                 "Initial deposit (Rs. 100 – Rs. 1000)"},
            }},
           {"Where to open?",
            {
                {std::nullopt,
                 "• You can open in any Commercial Bank\n• A nearby branch makes it easier for "
                 "visits if needed\n• Good mobile banking helps in smooth daily use\n• Choose a "
                 "nearby, reliable bank to keep things simple and hassle-free."},
            }},
           {"How to Open?",
            {
                {std::nullopt,
                 "1. Visit nearest branch\n2. Fill account opening form\n3. Submit documents\n4. "
                 "Deposit initial amount"},
                {"Note",
                 "Make sure to enable mobile banking while filling out the bank account form, as "
                 "it is essential for share market transactions."},
            }},
           {"Fees and Charges",
            {
                {std::nullopt,
                 "• Account opening: Mostly FREE\n• Minimum balance: Rs. 0 – Rs. 1000 (Depends on "
                 "Bank)\n• Mobile banking: Rs. 300 – Rs. 500 yearly\n• ATM card: Rs. 300 – Rs. 500 "
                 "yearly"},
            }},
       },
       "The form filling and submission process usually takes around 30 minutes to 1 hour. Your "
       "bank account number will typically be sent to your mobile number or email within 24 "
       "hours."},
      {"step_2",
       "Demat + MeroShare",
       "Your digital wallet",
       {
           {"Why is this needed?",
            {
                {std::nullopt,
                 "Demat account vaneko shares store garne digital locker ho. IPO apply garna, "
                 "allotment pauna, ani secondary market bata share buy gareko 2-3 working days "
                 "pachi tyo share Demat mai account hold hunxa.\n\nRa MeroShare chai online portal "
                 "ho, jasle IPO apply garna, Share transfer garna, portfolio herna, ra share "
                 "details track garna help garxa. C-ASBA le bank account sanga link garera IPO ko "
                 "paisa system ma automate garxa."},
            }},
           {"Documents Needed",
            {
                {std::nullopt,
                 "• Citizenship Certificate (नागरिकता)\n• Passport-size Photo (2 Copies)\n• Email "
                 "address\n• Bank account details (Got From Step 1)"},
            }},
           {"Where to open?",
            {
                {std::nullopt,
                 "You can open Demat account through:\n• Same Bank\n• Any other commercial bank\n• "
                 "Licensed DP (Depository Participants)"},
                {"Best approach",
                 "Same bank where you opened your bank account is recommended (because linking "
                 "C-ASBA becomes easier)."},
            }},
           {"How to Open?",
            {
                {"Online Method (If Available)",
                 "Go to bank website/app > Fill online form > Upload documents > Submit it."},
                {"Offline Method",
                 "1. Visit same bank or DP office\n2. Fill Demat account and MeroShare form\n3. "
                 "Submit documents\n4. Get BOID (Beneficiary Owner ID)\n5. Receive login "
                 "credentials for MeroShare\n6. Login MeroShare"},
            }},
           {"Fees and Charges",
            {
                {std::nullopt,
                 "• Demat account opening: Rs. 50 – Rs. 100 (one-time)\n• Annual maintenance fee "
                 "(AMC): Rs. 150 per year"},
            }},
       },
       "Opening Demat + MeroShare usually takes 2–4 working days. Once activated, you can start "
       "applying IPOs and tracking your investments online instantly."},
      {"step_3",
       "Broker/TMS Account",
       "Gateway to buy & sell shares in the market",
       {
           {"Why is this needed?",
            {
                {std::nullopt,
                 "Secondary market ma shares buy-sell garna broker chahincha. A SEBON-registered "
                 "broker acts as your middleman on the NEPSE trading floor. Broker account = share "
                 "market ko \"bank account\" jaha bata share buy/sell garinxa."},
            }},
           {"Documents Needed",
            {
                {std::nullopt,
                 "• Bank account details\n• Demat account / BOID number\n• Selfie carrying "
                 "Citizenship card\n• Passport-size photo\n• Thumbprint Left & Right\n• PAN (if "
                 "required by broker)\n• Mobile number & Email\n• Signature\n• Citizenship "
                 "Certificate (नागरिकता)\n• National ID Card"},
            }},
           {"Where to open?",
            {
                {std::nullopt,
                 "You can open a broker (TMS) account through any licensed stock brokerage "
                 "company, either online or by visiting the nearest branch. It is recommended to "
                 "choose a broker that is close to your location or one with whom you already have "
                 "contact, as it makes communication and support much easier."},
            }},
           {"How to Open?",
            {
                {"Online Method",
                 "1. Select a broker\n2. Search on Google with the broker's name + \"registration "
                 "form\"\n3. Open the official website and fill out the online application "
                 "form\n4. Upload the required documents\n5. Review all details carefully\n6. "
                 "Submit the form for verification\n7. Get trading ID & password"},
                {"Note",
                 "Usually, it takes 24–48 hours to receive your login ID and password credentials. "
                 "Once you receive them, make sure to change your password immediately for "
                 "security reasons."},
            }},
       },
       std::nullopt},
      {"step_4",
       "How to Apply IPO / FPO",
       "Apply for new shares via MeroShare",
       {
           {"Step 1: Login to MeroShare",
            {
                {std::nullopt,
                 "1. Open MeroShare website or app\n2. Enter your User ID and Password"},
            }},
           {"Step 2: Apply via \"My ASBA\"",
            {
                {std::nullopt,
                 "1. Click on \"My ASBA\" menu — you will see list of open issues\n2. Select the "
                 "IPO/FPO you want to apply\n3. Click \"Apply\"\n4. Click on Proceed\n5. Enter "
                 "Applied kitta > Enter CRN Number > Tick the box below > Click Apply\n6. Enter "
                 "Confirmation Pin and Proceed"},
                {"Important Notes",
                 "• Not all issues listed in ASBA are IPO/FPO; some may be debentures or mutual "
                 "funds, so always check carefully before applying.\n• A small fee of around Rs. "
                 "5–10 per application is deducted from your bank account when applying, whether "
                 "you get allotted shares or not.\n• If you do not get an allotment, your blocked "
                 "amount is usually refunded within 1–3 working days."},
            }},
       },
       std::nullopt},
      {"step_5",
       "How to Use TMS",
       "Buy & sell shares in the secondary market",
       {
           {"Step 1: Login",
            {
                {std::nullopt,
                 "1. Go to your broker's TMS website\n2. Enter your User ID and Password\n3. Click "
                 "Login"},
            }},
           {"Step 2: Add Funds",
            {
                {std::nullopt,
                 "1. Go to Fund Management > Collateral Management > Load Collateral\n2. Select "
                 "bank (eSewa/Khalti/Connect IPS) > Payment Method > Web\n3. Enter Amount > "
                 "Remark\n4. Click Submit > Confirmation Submit: Yes\n5. Enter the requested data"},
            }},
           {"Step 3: Place Buy/Sell Order",
            {
                {std::nullopt,
                 "1. Go to Order Management > Buy/Sell\n2. Select EQ > Enter stock symbol > "
                 "Quantity > Price\n3. Click Buy side to buy, or Sell side to sell existing stock"},
                {"Important",
                 "• Always double-check quantity and price before placing an order.\n• Don't trade "
                 "without understanding the market.\n• Keep sufficient balance before buying.\n• "
                 "Avoid emotional trading (very common beginner mistake)."},
            }},
       },
       std::nullopt},
      {"step_6",
       "Share Transfer Process",
       "Transfer shares after buying from secondary market",
       {
           {"Step 1: Login to MeroShare",
            {
                {std::nullopt,
                 "1. Go to MeroShare website/app\n2. Enter your User ID and Password"},
            }},
           {"Step 2: Transfer Process",
            {
                {std::nullopt,
                 "1. Go to More\n2. My Purchase Source > Select scrip > Select all > Proceed > "
                 "Confirm\n3. My Holding > Select scrip > Search > Select all > Proceed > Tick and "
                 "Update\n4. Go back to More > My EDIS > Transfer Share > View Details > Check the "
                 "details > Select All > Proceed > Tick and Confirm"},
                {"Result",
                 "You will get a message in app: \"Successfully requested for Transfer Share\""},
            }},
       },
       std::nullopt},
  };
  // The reference is valid after the return only because the vector is static; as an ordinary
  // local it would dangle. The list is built on the first call, the language makes that
  // initialization happen once even when threads race to it, and later calls just hand back the
  // same object.
  return kSteps;
}

}  // namespace veltaro
